// The event system: at the start of each frame, before any behaviour, the pointer, the keyboard
// and the gamepad reach the UI. A press goes to the topmost raycast target's nearest button,
// toggle or input field, and clicks it when the release comes over the same one and no drag of a
// scroll view came between; a focused field takes the typed text and editing keys and loses the
// keyboard when it is hidden, locked or pressed away from. Also the canvas scale and the
// conversions between window and canvas points.
#include <algorithm>
#include <cmath>
#include "platform/backend/Backend.h"
#include "platform/core/World.h"
#include "platform/ui/UIInternal.h"
#include "platform/ui/UISystem.h"

namespace {

template <class T>
T* FindUp(GameObject* go) {
    for (Transform* t = go->transform; t; t = t->parent())
        for (const auto& c : t->gameObject->components())
            if (auto* h = As<T>(c.get()); h && h->isEnabled()) return h;
    return nullptr;
}

// The component that takes a click on `hit`: the nearest enabled button, toggle or input field
// on it or above it.
Behaviour* ClickHandler(GameObject* hit) {
    for (Transform* t = hit->transform; t; t = t->parent())
        for (const auto& c : t->gameObject->components()) {
            Component* p = c.get();
            if (!p->isEnabled()) continue;
            if (auto* b = As<Button>(p)) return b;
            if (auto* tg = As<Toggle>(p)) return tg;
            if (auto* f = As<InputField>(p)) return f;
        }
    return nullptr;
}

void Click(Behaviour* handler) {
    if (auto* b = dynamic_cast<Button*>(handler)) b->Press();
    else if (auto* t = dynamic_cast<Toggle*>(handler)) t->Click();
    else if (auto* f = dynamic_cast<InputField*>(handler)) {
        if (!f->isFocused()) f->ActivateInputField();
    }
}

void FindJoystick(UIState& s) {
    if (s.joystick) return;
    World* w = World::Current();
    if (!w) return;
    w->ForEachObject(
        [&](GameObject* go) {
            if (auto* j = Find<VirtualJoystick>(go)) {
                s.joystick = j;
                return false;
            }
            return true;
        },
        false);
}

}  // namespace

void UIInternal::RouteInput(UIState& s) {
    InputState* input = UIInternal::Input();
    if (!input) return;
    InputState& in = *input;
    s.labels.clear(); // the last frame's GUI pass is over
    UISystem::LayoutNow();

    // A focused field that went away, got hidden or locked loses the keyboard.
    if (InputField* f = s.focused.get()) {
        if (!f->isActiveAndEnabled() || !f->interactable) f->DeactivateInputField();
    } else if (s.focused.handle()) {
        s.focused = nullptr;
        if (Backend* b = UIInternal::TheBackend()) b->SetTextInput(false);
    }

    const Vector2 p = EventSystem::WindowToCanvas(in.pointerPosition);
    if (in.pointerDown) {
        GameObject* hit = EventSystem::RaycastTopmost(p);
        in.pointerOnUI = hit != nullptr;
        s.pressActive = true;
        s.pressWindow = in.pointerPosition;
        s.dragging = false;
        s.pressHandler = hit ? ClickHandler(hit) : nullptr;
        s.dragCandidate = hit ? FindUp<ScrollRect>(hit) : nullptr;
        InputField* focused = s.focused.get();
        if (focused && s.pressHandler.get() != focused) focused->DeactivateInputField();
        if (focused && s.pressHandler.get() == focused && in.textComposition.empty())
            if (Text* t = focused->textComponent.get()) {
                // A press inside the focused field moves the caret there.
                glm::vec4 local = glm::inverse(t->transform->localToWorldMatrix()) * glm::vec4(p, 0.0f, 1.0f);
                VertexHelper vh;
                uitext::TextLayout L;
                UIInternal::BuildText(*t, EventSystem::CanvasScale(), vh, &L);
                if (L.chars.size() == uitext::DecodeUtf8(focused->text).size())
                    focused->SetCaret(uitext::CaretIndexAt(L, Vector2(local)));
            }
        if (!hit && !s.joystick) FindJoystick(s);
    }
    if (s.pressActive && !in.pointerDown && !in.pointerHeld && !in.pointerUp) {
        s.pressActive = false; // the release was never seen
        s.pressHandler = nullptr;
        s.dragging = false;
    }
    if (s.pressActive) {
        ScrollRect* view = s.dragCandidate.get();
        const float scale = EventSystem::CanvasScale();
        if (view && !s.dragging && glm::length(in.pointerPosition - s.pressWindow) > 12.0f * scale) {
            s.dragging = true;
            if (RectTransform* content = view->content.get()) s.contentStart = content->anchoredPosition();
            if (s.pressHandler.get() != view) s.pressHandler = nullptr; // a drag is not a click
        }
        if (s.dragging && view)
            if (RectTransform* content = view->content.get()) {
                Vector2 d = (in.pointerPosition - s.pressWindow) / scale;
                Vector2 next = content->anchoredPosition();
                if (view->horizontal) next.x = s.contentStart.x + d.x;
                if (view->vertical) next.y = s.contentStart.y - d.y;
                if (UIInternal::Finite(next) && next != content->anchoredPosition()) content->SetAnchoredPosition(next);
            }
    }
    if (in.pointerUp && s.pressActive) {
        Behaviour* pressed = s.pressHandler.get();
        if (pressed && !s.dragging) {
            GameObject* hit = EventSystem::RaycastTopmost(p);
            if (hit && ClickHandler(hit) == pressed) Click(pressed);
        }
        s.pressActive = false;
        s.pressHandler = nullptr;
        s.dragging = false;
        s.dragCandidate = nullptr;
    }

    if (InputField* f = s.focused.get()) {
        if (!in.textInput.empty()) f->Insert(in.textInput);
        if (in.textComposition.empty()) {
            for (KeyCode k : {KeyCode::Backspace, KeyCode::Delete, KeyCode::Left, KeyCode::Right, KeyCode::Home, KeyCode::End})
                if (in.keyDown[static_cast<int>(k)]) f->HandleKey(k);
            if (in.keyDown[static_cast<int>(KeyCode::Return)] || in.keyDown[static_cast<int>(KeyCode::Escape)])
                f->DeactivateInputField();
        }
        if (s.focused.get() == f) UIInternal::SyncField(*f, in.textComposition);
    }

    if (in.gamepadA)
        if (Button* b = s.defaultButton.get()) b->Press();
}

// ---- EventSystem -----------------------------------------------------------------------------

namespace EventSystem {

float CanvasScale() {
    const InputState* in = UIInternal::Input();
    if (!in) return 1.0f;
    Vector2 w = UIInternal::ReferenceWindow(*in);
    return std::min(w.x / Canvas::kReferenceWidth, w.y / Canvas::kReferenceHeight);
}

Vector2 CanvasSize() {
    const InputState* in = UIInternal::Input();
    if (!in) return {Canvas::kReferenceWidth, Canvas::kReferenceHeight};
    Vector2 w = UIInternal::ReferenceWindow(*in);
    float s = std::min(w.x / Canvas::kReferenceWidth, w.y / Canvas::kReferenceHeight);
    // Rounding can leave a hair less than the reference; never smaller than it.
    return glm::max(w / s, Vector2(Canvas::kReferenceWidth, Canvas::kReferenceHeight));
}

Vector2 WindowToCanvas(Vector2 px) {
    float s = CanvasScale();
    return {px.x / s, CanvasSize().y - px.y / s};
}

Vector2 CanvasToWindow(Vector2 c) {
    float s = CanvasScale();
    return {c.x * s, (CanvasSize().y - c.y) * s};
}

Vector2 PointerCanvasPosition() {
    const InputState* in = UIInternal::Input();
    return in ? WindowToCanvas(in->pointerPosition) : Vector2(0.0f, 0.0f);
}

GameObject* RaycastTopmost(Vector2 p) {
    if (!UIInternal::Finite(p)) return nullptr;
    UIRoots roots = UIInternal::RootCanvases();
    std::vector<Graphic*> graphics;
    for (auto it = roots.screen.rbegin(); it != roots.screen.rend(); ++it) {
        if (!UIInternal::Visible(*it)) continue;
        graphics.clear();
        UIInternal::Gather((*it)->gameObject, graphics, nullptr, true);
        for (auto g = graphics.rbegin(); g != graphics.rend(); ++g)
            if ((*g)->raycastTarget && (*g)->worldRect().Contains(p)) return (*g)->gameObject;
    }
    return nullptr;
}

bool IsPointerOverUI() {
    const InputState* in = UIInternal::Input();
    return in && (in->pointerOnUI || RaycastTopmost(PointerCanvasPosition()) != nullptr);
}

void SetDefaultButton(Button* b) {
    if (UIState* s = UIInternal::State()) s->defaultButton = b;
}

Button* DefaultButton() {
    UIState* s = UIInternal::State();
    return s ? s->defaultButton.get() : nullptr;
}

InputField* FocusedField() {
    UIState* s = UIInternal::State();
    return s ? s->focused.get() : nullptr;
}

}  // namespace EventSystem
