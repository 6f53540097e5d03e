/*
 * Creates UI objects from an anchor, an offset, a size and a pivot, and attaches images, texts and
 * buttons to them. Node makes the fixed-size rectangle, AddImage and AddText put content on an
 * object, and Panel, Label and MakeButton combine these. Pointer handling is decided here too:
 * panels and labels let the pointer through, and only MakeButton turns its image back into a
 * target.
 */
#include "content/UiKit.h"

#include "content/Palette.h"

namespace ui {

GameObject* CanvasRoot(const std::string& name, int sortingOrder) {
    GameObject* go = GameObject::Create(name);
    go->layer = 5;  // "UI"
    RectTransform* rt = go->AddComponent<RectTransform>();
    rt->SetSizeDelta({Canvas::kReferenceWidth, Canvas::kReferenceHeight});
    // The position is half the reference size, so a centred rectangle has its lower left corner at
    // the origin.
    go->transform->SetLocalPosition({Canvas::kReferenceWidth * 0.5f, Canvas::kReferenceHeight * 0.5f, 0.0f});
    go->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    return go;
}

GameObject* Node(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                 Vector2 pivot) {
    GameObject* go = GameObject::Create(name, parent);
    go->layer = 5;
    RectTransform* rt = go->AddComponent<RectTransform>();
    // With both anchors on one point, the size delta is the size itself. For example, kTop with
    // offset -300, height 92 and a centred pivot spans 254 to 346 units below the parent's top.
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return go;
}

GameObject* Fill(const std::string& name, Transform* parent, Vector2 pivot) {
    GameObject* go = GameObject::Create(name, parent);
    go->layer = 5;
    go->AddComponent<RectTransform>()->SetPivot(pivot);
    Stretch(go);
    return go;
}

RectTransform* Stretch(GameObject* go) {
    RectTransform* rt = go->GetComponent<RectTransform>();
    // An existing rectangle is reused, which is how its pivot survives.
    if (!rt) rt = go->AddComponent<RectTransform>();
    rt->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    // With the anchors on opposite corners the delta is a margin added to the parent's size, so
    // zero means an exact fit that follows the parent.
    rt->SetSizeDelta({0.0f, 0.0f});
    rt->SetAnchoredPosition({0.0f, 0.0f});
    go->layer = 5;
    return rt;
}

Image* AddImage(GameObject* go, Color color, float cornerRadius, render::TextureId sprite) {
    Image* img = go->AddComponent<Image>();
    img->color = color;
    img->cornerRadius = cornerRadius;
    img->sprite = sprite;
    return img;
}

Text* AddText(GameObject* go, const std::string& text, int fontSize, Color color, TextAnchor alignment) {
    Text* t = go->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = alignment;
    // A text that caught the pointer would take presses from the button it lies on.
    t->raycastTarget = false;
    return t;
}

Image* Panel(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, Color color,
             float cornerRadius, Vector2 pivot) {
    Image* img = AddImage(Node(name, parent, anchor, pos, size, pivot), color, cornerRadius);
    img->raycastTarget = false;  // decoration lets the pointer through to the joystick
    return img;
}

Text* Label(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
            const std::string& text, int fontSize, Color color, TextAnchor alignment, Vector2 pivot) {
    return AddText(Node(name, parent, anchor, pos, size, pivot), text, fontSize, color, alignment);
}

Button* MakeButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                   Color color, const std::string& caption, int fontSize, Behaviour* target,
                   const std::string& method) {
    Image* img = Panel(name, parent, anchor, pos, size, color, size.y * 0.3f);
    // Panel has just switched this off, and without it the button would not receive presses.
    img->raycastTarget = true;
    Button* b = img->gameObject->AddComponent<Button>();
    b->targetGraphic = img;
    // The method is bound by its name, so the compiler won't notice when a rename breaks the link.
    if (target) b->onClick.AddCall(target, method);
    Text* t = Label("Text", img->transform, kCenter, {0.0f, 0.0f}, size, caption, fontSize, palette::kTextLight);
    (void)t;
    return b;
}

}  // namespace ui
