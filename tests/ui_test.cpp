// The UI canvas toolkit: layout, the text mesh and its effects, images, the event system
// (clicks, toggles, input fields, scroll views) and drawing into the frame's UI batches.
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>
#include "platform/engine/Engine.h"
#include "platform/core/Scenes.h"
#include "platform/device/Log.h"
#include "platform/device/Utf8.h"
#include "platform/input/VirtualJoystick.h"
#include "platform/render/Components.h"
#include "platform/ui/UI.h"
#include "platform/ui/UISystem.h"

namespace {

class Clicker : public Behaviour {
public:
    int clicks = 0;
    void OnClick() { ++clicks; }
    FIELDS(Clicker, clicks)
    CALLS(OnClick)
};

// Letter spacing as the game's effect does it: character k moves right by k * step.
class Spread : public BaseMeshEffect {
public:
    float step = 10.0f;
    FIELDS(Spread, step)
    void ModifyMesh(VertexHelper& vh) override {
        std::vector<render::UIVertex> stream = vh.GetUIVertexStream();
        for (size_t i = 6; i < stream.size(); ++i) {
            const int k = static_cast<int>(i / 6), c = static_cast<int>(i % 6);
            render::UIVertex v = stream[i];
            v.position.x += static_cast<float>(k) * step;
            if (c < 3) vh.SetUIVertex(v, 4 * k + c);
            else if (c == 4) vh.SetUIVertex(v, 4 * k + 3);
        }
    }
};

// A mesh effect that always fails.
class Breaks : public BaseMeshEffect {
public:
    COMPONENT(Breaks)
    void ModifyMesh(VertexHelper&) override { throw std::runtime_error("broken"); }
};

int BrokenEffectLines() {
    int n = 0;
    for (const std::string& line : Debug::TakeLines()) n += line.find("Breaks on Label: broken") != std::string::npos;
    return n;
}

struct UITest : ::testing::Test {
    Engine engine{MakeNullBackend(), 1};
    GameObject* canvas = nullptr;

    void SetUp() override {
        Debug::SetEcho(false);
        Debug::TakeLines();
        UISystem::Install(engine);
        canvas = MakeCanvas("Canvas", 0);
    }
    static GameObject* MakeCanvas(const char* name, int order) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<Canvas>()->sortingOrder = order;
        go->AddComponent<RectTransform>();
        return go;
    }
    static GameObject* Ui(const char* name, GameObject* parent, Vector2 pos, Vector2 size) {
        GameObject* go = GameObject::Create(name, parent->transform);
        auto* rt = go->AddComponent<RectTransform>();
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(pos);
        return go;
    }
    static Image* Box(const char* name, GameObject* parent, Vector2 pos, Vector2 size, Color c = Color(1.0f)) {
        Image* img = Ui(name, parent, pos, size)->AddComponent<Image>();
        img->color = c;
        return img;
    }
    Button* MakeButton(const char* name, Vector2 pos, Vector2 size, Clicker* target) {
        GameObject* go = Box(name, canvas, pos, size)->gameObject;
        auto* b = go->AddComponent<Button>();
        b->onClick.AddCall(target, "OnClick");
        return b;
    }
    // Canvas points: units from the canvas centre (the default anchors' reference), y up.
    Vector2 At(Vector2 fromCentre) const { return EventSystem::CanvasSize() * 0.5f + fromCentre; }
    void Press(Vector2 fromCentre) {
        InputState& in = engine.input();
        in.pointerPosition = EventSystem::CanvasToWindow(At(fromCentre));
        in.pointerDown = in.pointerHeld = true;
        engine.Frame();
    }
    void Move(Vector2 fromCentre) {
        InputState& in = engine.input();
        in.pointerPosition = EventSystem::CanvasToWindow(At(fromCentre));
        engine.Frame();
    }
    void Release(Vector2 fromCentre) {
        InputState& in = engine.input();
        in.pointerPosition = EventSystem::CanvasToWindow(At(fromCentre));
        in.pointerHeld = false;
        in.pointerUp = true;
        engine.Frame();
    }
    void Tap(Vector2 fromCentre) {
        Press(fromCentre);
        Release(fromCentre);
    }
    void Key(KeyCode k) {
        engine.input().keyDown[static_cast<int>(k)] = true;
        engine.Frame();
    }
    void Type(const std::string& s) {
        engine.input().textInput = s;
        engine.Frame();
    }
    static std::vector<render::UIBatch> Collect() {
        render::FrameData f;
        UISystem::Collect(f);
        return f.ui;
    }
    static std::vector<render::UIVertex> FontVertices(const std::vector<render::UIBatch>& batches) {
        std::vector<render::UIVertex> out;
        for (const auto& b : batches)
            if (b.isFontAtlas) out.insert(out.end(), b.vertices.begin(), b.vertices.end());
        return out;
    }
};

TEST_F(UITest, TextMeshHasOneQuadPerDrawnCharacterAndTheStreamOrder012230) {
    Text* text = Ui("Label", canvas, {0, 0}, {800, 300})->AddComponent<Text>();
    struct Case {
        const char* text;
        int quads;
    } cases[] = {{"龙卷风", 3}, {"a b", 2}, {"金币\n不足", 4}, {" \n ", 0}, {"", 0}, {"\xE4\xB8", 2}};
    for (const Case& c : cases) {
        text->text = c.text;
        VertexHelper vh;
        text->BuildMesh(vh);
        ASSERT_EQ(vh.currentVertCount(), 4 * c.quads) << c.text;
        EXPECT_EQ(vh.currentIndexCount(), 6 * c.quads) << c.text;
    }

    text->text = "龙卷风";
    VertexHelper vh;
    text->BuildMesh(vh);
    std::vector<render::UIVertex> stream = vh.GetUIVertexStream();
    ASSERT_EQ(stream.size(), 18u);
    const int order[6] = {0, 1, 2, 2, 3, 0};
    for (size_t i = 0; i < stream.size(); ++i)
        EXPECT_EQ(stream[i].position, vh.vertices[4 * (i / 6) + static_cast<size_t>(order[i % 6])].position) << i;
    for (int k = 0; k < 3; ++k) {
        const auto* q = &vh.vertices[static_cast<size_t>(4 * k)];
        EXPECT_LT(q[0].position.x, q[1].position.x); // 0 top left, 1 top right
        EXPECT_GT(q[1].position.y, q[2].position.y); // 2 bottom right (y up)
        EXPECT_EQ(q[3].position.x, q[0].position.x); // 3 bottom left
        if (k > 0) {
            EXPECT_GT(q[0].position.x, vh.vertices[static_cast<size_t>(4 * k - 4)].position.x);
        }
    }

    // Wrapping at the rect's width puts later characters on lower lines.
    text->text = "龙卷风龙卷风龙卷风";
    text->GetComponent<RectTransform>()->sizeDelta = {130, 300};
    text->BuildMesh(vh);
    ASSERT_EQ(vh.currentVertCount(), 36);
    EXPECT_LT(vh.vertices[32].position.y, vh.vertices[0].position.y - 30.0f);
    for (const auto& v : vh.vertices) EXPECT_LE(std::fabs(v.position.x), 80.0f);
}

// Drawn texts keep their mesh between frames; whatever the mesh is made from remakes it.
TEST_F(UITest, DrawnTextMeshFollowsEveryChange) {
    Text* text = Ui("Label", canvas, {0, 0}, {800, 300})->AddComponent<Text>();
    text->outline = false;
    text->text = "龙卷风";
    auto glyphs = [] { return FontVertices(Collect()); };
    const auto first = glyphs();
    ASSERT_EQ(first.size(), 18u);
    EXPECT_EQ(glyphs().size(), first.size());
    EXPECT_EQ(glyphs()[0].position, first[0].position);

    text->text = "龙卷风龙卷风";
    EXPECT_EQ(glyphs().size(), 36u);
    text->color = Color(1, 0, 0, 1);
    EXPECT_EQ(glyphs()[0].color, Color(1, 0, 0, 1));
    text->GetComponent<RectTransform>()->sizeDelta = {130, 300}; // now wraps
    auto wrapped = glyphs();
    ASSERT_EQ(wrapped.size(), 36u);
    EXPECT_GT(wrapped.back().position.y, wrapped.front().position.y + 30.0f); // pixels, y down
    text->fontSize = 20;
    EXPECT_LT(glyphs()[1].position.x - glyphs()[0].position.x, wrapped[1].position.x - wrapped[0].position.x);
    text->alignment = TextAnchor::UpperLeft;
    const auto left = glyphs();
    text->alignment = TextAnchor::UpperRight;
    EXPECT_GT(glyphs()[0].position.x, left[0].position.x);
    // A wider window draws at a new scale: the mesh is remade for it.
    engine.input().windowSize = {960, 540};
    engine.Frame();
    EXPECT_NE(glyphs()[0].position, left[0].position);
    // A mesh effect changes the mesh each time it is made.
    Spread* spread = text->gameObject->AddComponent<Spread>();
    const auto spread10 = glyphs();
    spread->step = 40.0f;
    EXPECT_NE(glyphs()[6].position, spread10[6].position);
}

// Letter spacing that says what its change depends on, so that the text keeps its mesh.
class KeyedSpread final : public BaseMeshEffect {
public:
    float step = 10.0f;
    COMPONENT(KeyedSpread)
    void ModifyMesh(VertexHelper& vh) override {
        for (size_t i = 4; i < vh.vertices.size(); ++i) vh.vertices[i].position.x += static_cast<float>(i / 4) * step;
    }
    bool MeshKey(std::string& key) const override {
        key.append(reinterpret_cast<const char*>(&step), sizeof step);
        return true;
    }
};

// Drawing keeps each graphic's triangles while what they are made from stays the same: after
// every change below, what is drawn must be what a first drawing of the same scene gives.
TEST_F(UITest, KeptTrianglesFollowEveryChange) {
    GameObject* camera = GameObject::Create("Camera");
    camera->tag = "MainCamera";
    camera->AddComponent<Camera>();
    camera->transform->SetLocalPosition({0, 2, -10});
    GameObject* label = MakeCanvas("Label", 0);
    label->GetComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
    label->transform->SetLocalScale(Vector3(0.01f));
    Text* above = Ui("Name", label, {0, 0}, {400, 100})->AddComponent<Text>();
    above->text = "龙卷风";
    Box("Badge", label, {-250, 0}, {80, 80}); // unlike a text, not made again at another scale

    GameObject* panel = Ui("Panel", canvas, {-300, 0}, {500, 400});
    Image* round = Box("Round", panel, {0, 100}, {300, 120}, Color(0.2f, 0.4f, 0.8f, 1.0f));
    round->cornerRadius = 24.0f;
    Image* dial = Box("Dial", panel, {0, -100}, {120, 120});
    dial->type = Image::Type::Filled;
    dial->fillMethod = Image::FillMethod::Radial360;
    dial->SetFillAmount(0.3f);
    Text* text = Ui("Text", panel, {0, 0}, {400, 80})->AddComponent<Text>();
    text->text = "开始游戏";
    KeyedSpread* spread = text->gameObject->AddComponent<KeyedSpread>();
    Button* button = MakeButton("Button", {300, 0}, {200, 80}, GameObject::Create("Target")->AddComponent<Clicker>());

    auto drawnAfresh = [&] {
        for (Graphic* g : canvas->GetComponentsInChildren<Graphic>(true)) g->drawn_.cache.reset();
        for (Graphic* g : label->GetComponentsInChildren<Graphic>(true)) g->drawn_.cache.reset();
        for (Text* t : canvas->GetComponentsInChildren<Text>(true)) t->meshCache_.cache.reset();
        for (Text* t : label->GetComponentsInChildren<Text>(true)) t->meshCache_.cache.reset();
        return Collect();
    };
    auto same = [](const std::vector<render::UIBatch>& a, const std::vector<render::UIBatch>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i].texture != b[i].texture || a[i].isFontAtlas != b[i].isFontAtlas || a[i].vertices.size() != b[i].vertices.size())
                return false;
            for (size_t k = 0; k < a[i].vertices.size(); ++k) {
                const render::UIVertex &u = a[i].vertices[k], &v = b[i].vertices[k];
                if (u.position != v.position || u.uv != v.uv || u.color != v.color) return false;
            }
        }
        return true;
    };
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"nothing", [] {}},
        {"image colour", [&] { round->color = Color(1, 0, 0, 1); }},
        {"corner radius", [&] { round->cornerRadius = 8.0f; }},
        {"image size", [&] { round->GetComponent<RectTransform>()->sizeDelta = {200, 90}; }},
        {"fill amount", [&] { dial->SetFillAmount(0.8f); }},
        {"fill origin", [&] { dial->fillOrigin = 2; }},
        {"parent moved", [&] { panel->GetComponent<RectTransform>()->anchoredPosition = {-250, 40}; }},
        {"parent turned", [&] { panel->transform->SetLocalRotation(glm::angleAxis(0.3f, Vector3(0, 0, 1))); }},
        {"text", [&] { text->text = "继续"; }},
        {"shadow", [&] { text->shadow = true; }},
        {"shadow offset", [&] { text->shadowOffset = {4, -6}; }},
        {"outline colour", [&] { text->outlineColor = Color(0, 1, 0, 1); }},
        {"keyed effect", [&] { spread->step = 30.0f; }},
        {"keyed effect off", [&] { spread->SetEnabled(false); }},
        {"button disabled", [&] { button->interactable = false; }},
        {"camera moved", [&] { camera->transform->SetLocalPosition({1, 3, -12}); }},
        {"label moved", [&] { label->transform->SetLocalPosition({0.5f, 0, 0}); }},
        {"window resized", [&] { engine.input().windowSize = {1200, 540}; }},
    };
    for (const Step& step : steps) {
        Collect(); // drawn once as it was
        step.change();
        engine.Frame();
        const auto kept = Collect();
        EXPECT_TRUE(same(kept, drawnAfresh())) << step.name;
    }
}

TEST_F(UITest, WithoutAFontFileTextsDrawBoxesAndTheFailureIsLoggedOnce) {
    const std::string original = UISettings::FontPath();
    UISettings::SetFontPath("/nonexistent/none.ttf");
    Text* text = Ui("Label", canvas, {0, 0}, {800, 300})->AddComponent<Text>();
    text->text = "龙卷风";
    VertexHelper vh;
    text->BuildMesh(vh);
    text->BuildMesh(vh);
    EXPECT_FALSE(UISettings::FontLoaded());
    EXPECT_EQ(vh.currentVertCount(), 12);
    EXPECT_GT(vh.vertices[1].position.x - vh.vertices[0].position.x, 10.0f); // a visible box
    int warnings = 0;
    for (const std::string& line : Debug::TakeLines()) warnings += line.find("not loaded") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    UISettings::SetFontPath(original);
}

TEST_F(UITest, EnabledMeshEffectsMoveTheDrawnQuads) {
    Text* text = Ui("Label", canvas, {0, 0}, {800, 300})->AddComponent<Text>();
    text->text = "龙卷风";
    text->outline = false;
    auto* spread = text->gameObject->AddComponent<Spread>();
    spread->SetEnabled(false);
    std::vector<render::UIVertex> plain = FontVertices(Collect());
    spread->SetEnabled(true);
    std::vector<render::UIBatch> batches = Collect();
    std::vector<render::UIVertex> spaced = FontVertices(batches);
    ASSERT_EQ(plain.size(), 18u);
    ASSERT_EQ(spaced.size(), 18u);
    for (size_t i = 0; i < 18; ++i) {
        EXPECT_NEAR(spaced[i].position.x - plain[i].position.x, 10.0f * static_cast<float>(i / 6), 1e-3f) << i;
        EXPECT_FLOAT_EQ(spaced[i].position.y, plain[i].position.y) << i;
    }
    for (const auto& b : batches) {
        if (b.isFontAtlas) {
            EXPECT_EQ(b.texture, UISettings::FontAtlasTexture());
        }
    }
}

// Each failing effect is logged once, in its own world's books: a new effect that takes a freed
// object slot is a new effect, in this world or in another engine's.
TEST_F(UITest, AFailingMeshEffectIsLoggedOncePerEffectAndWorld) {
    Text* text = Ui("Label", canvas, {0, 0}, {800, 300})->AddComponent<Text>();
    text->text = "龙";
    auto breaks = [](Text* t) {
        Breaks* b = t->gameObject->AddComponent<Breaks>();
        VertexHelper vh;
        t->BuildMesh(vh);
        t->BuildMesh(vh);
        EXPECT_EQ(vh.currentVertCount(), 4); // the text itself is still drawn
        return b->handle();
    };
    const Handle first = breaks(text);
    EXPECT_EQ(BrokenEffectLines(), 1);
    Destroy(text->gameObject->GetComponent<Breaks>());
    engine.Frame();
    const Handle second = breaks(text);
    ASSERT_EQ(second.index, first.index); // the freed slot, taken again
    EXPECT_EQ(BrokenEffectLines(), 1);

    Engine other(MakeNullBackend(), 2);
    UISystem::Install(other);
    Text* otherText = Ui("Label", MakeCanvas("Canvas", 0), {0, 0}, {800, 300})->AddComponent<Text>();
    ASSERT_EQ(&otherText->gameObject->world(), &other.world());
    otherText->text = "龙";
    Destroy(text->gameObject->GetComponent<Breaks>());
    engine.Frame();
    EXPECT_EQ(breaks(otherText).index, second.index);
    EXPECT_EQ(BrokenEffectLines(), 1);
}

TEST_F(UITest, FillIsClampedAndDrawnAsTheFilledPart) {
    Image* img = Box("Bar", canvas, {0, 0}, {400, 100});
    struct Case {
        float in, out;
    } cases[] = {{-1.0f, 0.0f}, {0.25f, 0.25f}, {2.0f, 1.0f}, {NAN, 0.0f}, {INFINITY, 1.0f}};
    for (const Case& c : cases) {
        img->SetFillAmount(c.in);
        EXPECT_EQ(img->fillAmount(), c.out) << c.in;
    }

    // Horizontal from the left at a half: canvas pixels 760..960.
    img->type = Image::Type::Filled;
    img->SetFillAmount(0.5f);
    std::vector<render::UIBatch> batches = Collect();
    ASSERT_EQ(batches.size(), 1u);
    for (const auto& v : batches[0].vertices) EXPECT_TRUE(v.position.x == 760.0f || v.position.x == 960.0f);

    // Radial from the top, clockwise, a quarter: the top-right quarter only (canvas y down).
    img->fillMethod = Image::FillMethod::Radial360;
    img->fillOrigin = 2;
    img->SetFillAmount(0.25f);
    batches = Collect();
    ASSERT_EQ(batches.size(), 1u);
    float area = 0.0f;
    const auto& v = batches[0].vertices;
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        for (size_t k = i; k < i + 3; ++k) {
            EXPECT_GE(v[k].position.x, 960.0f - 1e-3f);
            EXPECT_LE(v[k].position.y, 540.0f + 1e-3f);
        }
        Vector2 a = v[i + 1].position - v[i].position, b = v[i + 2].position - v[i].position;
        area += std::fabs(a.x * b.y - a.y * b.x) * 0.5f;
    }
    EXPECT_NEAR(area, 200.0f * 50.0f, 1.0f);
}

TEST_F(UITest, LayoutFollowsAnchorsAndTheWindow) {
    Image* panel = Box("Panel", canvas, {0, 0}, {-100, -100});
    auto* prt = panel->GetComponent<RectTransform>();
    prt->SetAnchors({0, 0}, {1, 1});
    GameObject* corner = Ui("Corner", canvas, {-10, -10}, {200, 100});
    auto* crt = corner->GetComponent<RectTransform>();
    crt->SetAnchors({1, 1}, {1, 1});
    crt->pivot = {1, 1};
    engine.Frame();

    EXPECT_EQ(canvas->transform->position(), Vector3(960, 540, 0));
    Rect p = prt->worldRect();
    EXPECT_FLOAT_EQ(p.x, 50);
    EXPECT_FLOAT_EQ(p.y, 50);
    EXPECT_FLOAT_EQ(p.width, 1820);
    EXPECT_FLOAT_EQ(p.height, 980);
    Rect c = crt->worldRect();
    EXPECT_FLOAT_EQ(c.x, 1710);
    EXPECT_FLOAT_EQ(c.y, 970);

    // A wider window widens the canvas; the corner element follows its corner.
    // A 20:9 window at half scale: the canvas is 2400x1080.
    engine.input().windowSize = {1200, 540};
    engine.Frame();
    const Vector2 cs = EventSystem::CanvasSize();
    EXPECT_FLOAT_EQ(EventSystem::CanvasScale(), 0.5f);
    EXPECT_FLOAT_EQ(cs.x, 2400.0f);
    EXPECT_FLOAT_EQ(cs.y, 1080.0f);
    EXPECT_NEAR(crt->worldRect().x, cs.x - 210.0f, 1e-2f);
    EXPECT_NEAR(prt->worldRect().width, cs.x - 100.0f, 1e-2f);

    // Moving the transform itself is read back into the anchored position.
    corner->transform->SetLocalPosition({0, 0, 0});
    engine.Frame();
    EXPECT_NEAR(crt->anchoredPosition.x, -cs.x * 0.5f, 1e-2f);
    EXPECT_NEAR(crt->anchoredPosition.y, -540.0f, 1e-2f);
    EXPECT_EQ(corner->transform->localPosition(), Vector3(0, 0, 0));
}

// The layout pass only redoes what changed: after each change below, made between frames in
// the ways game code makes them (fields assigned directly included), every element must stand
// where its anchors put it in its parent's rectangle, as if everything had been laid out anew.
TEST_F(UITest, LayoutStaysCurrentAfterEveryKindOfChange) {
    auto parentRect = [](const RectTransform* rt) -> Rect {
        Transform* p = rt->transform->parent();
        if (const auto* prt = p->gameObject->GetComponent<RectTransform>()) return prt->rect();
        const Canvas* c = p->gameObject->GetComponent<Canvas>();
        if (c && !p->parent() && c->renderMode == Canvas::RenderMode::ScreenSpaceOverlay) {
            const Vector2 cs = EventSystem::CanvasSize();
            return {-cs.x * 0.5f, -cs.y * 0.5f, cs.x, cs.y};
        }
        return {};
    };
    GameObject* other = MakeCanvas("Other", 1);
    auto check = [&](const char* step) {
        for (GameObject* root : {canvas, other})
            for (RectTransform* rt : root->GetComponentsInChildren<RectTransform>(true)) {
                if (rt->gameObject == root) continue;
                const Rect pr = parentRect(rt);
                const Vector2 ref =
                    pr.min() + Vector2(pr.width, pr.height) * (rt->anchorMin + (rt->anchorMax - rt->anchorMin) * rt->pivot);
                const Vector3 lp = rt->transform->localPosition();
                EXPECT_NEAR(lp.x, ref.x + rt->anchoredPosition.x, 1e-3f) << step << ": " << rt->gameObject->name;
                EXPECT_NEAR(lp.y, ref.y + rt->anchoredPosition.y, 1e-3f) << step << ": " << rt->gameObject->name;
            }
    };
    // Panel (stretching) > Bar > Corner (top right corner of Bar); Side under the canvas.
    GameObject* panel = Ui("Panel", canvas, {0, 0}, {-200, -200});
    auto* prt = panel->GetComponent<RectTransform>();
    prt->SetAnchors({0, 0}, {1, 1});
    GameObject* bar = Ui("Bar", panel, {0, 100}, {400, 80});
    auto* brt = bar->GetComponent<RectTransform>();
    GameObject* corner = Ui("Corner", bar, {-5, -5}, {20, 20});
    auto* crt = corner->GetComponent<RectTransform>();
    crt->SetAnchors({1, 1}, {1, 1});
    GameObject* side = Ui("Side", canvas, {50, 0}, {100, 100});
    engine.Frames(2);
    check("built");
    const Vector3 cornerBefore = corner->transform->position();

    struct Step {
        const char* name;
        std::function<void()> change;
    };
    GameObject* group = nullptr;
    GameObject* badge = nullptr;
    GameObject* holder = nullptr;
    RectTransform* inner = nullptr;
    const Step steps[] = {
        {"size of a middle element", [&] { brt->sizeDelta = {600, 120}; }},
        {"anchors of a parent", [&] { prt->anchorMax = {0.5f, 1.0f}; }},
        {"pivot of a parent", [&] { brt->pivot = {0.0f, 1.0f}; }},
        {"anchored position assigned", [&] { crt->anchoredPosition = {-30, -12}; }},
        {"anchors of a leaf", [&] { crt->anchorMin = crt->anchorMax = {0.0f, 0.0f}; }},
        {"transform moved", [&] { bar->transform->SetLocalPosition({12, 34, 0}); }},
        {"window resized", [&] { engine.input().windowSize = {1200, 540}; }},
        {"reparented keeping local values", [&] { corner->transform->SetParent(side->transform, false); }},
        {"under a plain object", [&] {
             group = GameObject::Create("Group", canvas->transform);
             side->transform->SetParent(group->transform, false);
         }},
        {"plain object removed, same child count", [&] {
             side->transform->SetParent(canvas->transform, false);
             DestroyImmediate(group);
             GameObject::Create("Plain", canvas->transform);
         }},
        {"moved to another canvas", [&] { bar->transform->SetParent(other->transform, false); }},
        {"element destroyed and another made", [&] {
             DestroyImmediate(corner);
             Ui("Corner2", side, {1, 2}, {10, 10})->GetComponent<RectTransform>()->anchorMin = {1, 0};
         }},
        {"parent resized after all that", [&] { side->GetComponent<RectTransform>()->sizeDelta = {300, 50}; }},
        {"an element under a plain object", [&] {
             holder = GameObject::Create("Holder", side->transform);
             Ui("Leaf", holder, {4, 4}, {10, 10})->GetComponent<RectTransform>()->SetAnchors({1, 1}, {1, 1});
         }},
        {"the plain object gains a rect transform",
         [&] { holder->AddComponent<RectTransform>()->sizeDelta = {80, 60}; }},
        {"and loses it again", [&] {
             Destroy(holder->GetComponent<RectTransform>());
             engine.Frame(); // gone at the end of this frame
         }},
        {"siblings reordered", [&] { side->transform->SetSiblingIndex(0); }},
        {"canvas becomes a world canvas", [&] { other->GetComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace; }},
        {"world canvas element anchored to a corner", [&] { brt->anchorMin = brt->anchorMax = {1, 1}; }},
        {"world canvas resized", [&] { other->GetComponent<RectTransform>()->sizeDelta = {500, 500}; }},
        // Templates never join the world, so nothing registers for what happens under them.
        {"a template put under an element", [&] {
             Resources::Register("UITest/Badge", [] {
                 GameObject* b = GameObject::Create("Badge");
                 b->AddComponent<RectTransform>();
                 return b;
             });
             badge = Resources::Load("UITest/Badge");
             badge->transform->SetParent(side->transform, false);
         }},
        {"the template grows an element",
         [&] { inner = Ui("Inner", badge, {3, 4}, {10, 10})->GetComponent<RectTransform>(); }},
        {"the template's element re-anchored", [&] { inner->anchorMin = inner->anchorMax = {1, 1}; }},
    };
    for (const Step& step : steps) {
        step.change();
        engine.Frame();
        check(step.name);
        if (&step == &steps[0]) {
            EXPECT_NE(corner->transform->position(), cornerBefore) << "the corner follows the bar";
        }
        engine.Frame(); // settled again: the next change meets a UI the pass has nothing left to do in
    }
}

// A sync by hand between frames, then the old values put back by hand: nothing the element shows
// differs from what the last pass saw, but its record of the last sync does, and the next move
// of its transform must still win over the anchored position.
TEST_F(UITest, ASyncBetweenFramesCountsEvenWhenTheValuesArePutBack) {
    GameObject* box = Ui("Box", canvas, {10, 20}, {50, 50});
    auto* rt = box->GetComponent<RectTransform>();
    engine.Frame();
    box->transform->SetLocalPosition({100, 100, 0});
    rt->ApplyLayout();
    rt->anchoredPosition = {10, 20};
    box->transform->SetLocalPosition({10, 20, 0});
    engine.Frame();
    box->transform->SetLocalPosition({70, 80, 0});
    engine.Frame();
    EXPECT_EQ(box->transform->localPosition(), Vector3(70, 80, 0));
    EXPECT_EQ(rt->anchoredPosition, Vector2(70, 80));
}

// Graphics that overlap draw depth first, canvases by sorting order.
TEST_F(UITest, DrawOrderIsDepthFirstWithCanvasesBySortingOrder) {
    const Color red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1), white(1, 1, 1, 1);
    Image* a = Box("A", canvas, {0, 0}, {100, 100}, red);
    Box("B", a->gameObject, {0, 0}, {50, 50}, green);
    Box("C", canvas, {20, 0}, {100, 100}, blue);
    Box("Hidden", canvas, {0, 0}, {10, 10})->gameObject->SetActive(false);
    Box("Disabled", canvas, {0, 0}, {10, 10})->SetEnabled(false);
    Box("Under", MakeCanvas("Below", -1), {0, 0}, {10, 10}, white);

    std::vector<render::UIVertex> all;
    for (const auto& b : Collect()) all.insert(all.end(), b.vertices.begin(), b.vertices.end());
    ASSERT_EQ(all.size(), 24u);
    const Color expected[] = {white, red, green, blue};
    for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].color, expected[i / 6]) << i;
}

// Graphics that share no pixel may draw in any order: panels side by side go into one batch and
// their labels into another, while a label keeps its place over the panel under it. What lies
// wholly off the canvas is not handed over at all.
TEST_F(UITest, GraphicsApartShareBatchesAndWhatIsOffTheCanvasIsLeftOut) {
    auto label = [](GameObject* parent, float width, const char* text) {
        Text* t = Ui("Label", parent, {0, 0}, {width, 100})->AddComponent<Text>();
        t->text = text;
        t->outline = false;
    };
    for (float x : {-400.0f, 400.0f}) label(Box("Panel", canvas, {x, 0}, {300, 100})->gameObject, 300, "龙");
    Box("Off", canvas, {3000, 0}, {100, 100});
    const std::vector<render::UIBatch> batches = Collect();
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_FALSE(batches[0].isFontAtlas);
    EXPECT_EQ(batches[0].vertices.size(), 12u); // the two panels; the one off the canvas is left out
    EXPECT_TRUE(batches[1].isFontAtlas);
    EXPECT_EQ(batches[1].vertices.size(), 12u);
    // A third label over both panels' row draws after them, and a panel over it after that.
    label(canvas, 1400, "龙卷风");
    Box("Cover", canvas, {0, 0}, {50, 50});
    const std::vector<render::UIBatch> layered = Collect();
    ASSERT_EQ(layered.size(), 3u);
    EXPECT_TRUE(layered[1].isFontAtlas);
    EXPECT_EQ(layered[1].vertices.size(), 30u); // both labels, then the one across
    EXPECT_EQ(layered[2].vertices.size(), 6u);  // the cover, over the label across
}

TEST_F(UITest, ClicksGoToTheTopmostButtonOnly) {
    Clicker* lowerHits = GameObject::Create("L")->AddComponent<Clicker>();
    Clicker* upperHits = GameObject::Create("U")->AddComponent<Clicker>();
    Button* lower = MakeButton("Lower", {0, 0}, {400, 200}, lowerHits);
    Button* upper = MakeButton("Upper", {200, 0}, {400, 200}, upperHits);
    // A label on the upper button takes the raycast and passes the click to its button.
    Text* label = Ui("Label", upper->gameObject, {0, 0}, {300, 100})->AddComponent<Text>();
    label->text = "开始";
    int listened = 0;
    upper->onClick.AddListener([&] { ++listened; });

    Press({100, 0}); // where both overlap
    EXPECT_TRUE(engine.input().pointerOnUI);
    Release({100, 0});
    EXPECT_EQ(upperHits->clicks, 1);
    EXPECT_EQ(listened, 1);
    EXPECT_EQ(lowerHits->clicks, 0);

    Tap({200, 0}); // on the label
    EXPECT_EQ(upperHits->clicks, 2);
    Tap({-150, 0}); // only the lower one is there
    EXPECT_EQ(lowerHits->clicks, 1);

    upper->interactable = false; // still on top: takes the press, clicks nothing
    Tap({100, 0});
    EXPECT_EQ(upperHits->clicks, 2);
    EXPECT_EQ(lowerHits->clicks, 1);
    EXPECT_FALSE(upper->Press());

    upper->interactable = true;
    upper->gameObject->SetActive(false); // hidden: the lower one gets it
    Tap({100, 0});
    EXPECT_EQ(upperHits->clicks, 2);
    EXPECT_EQ(lowerHits->clicks, 2);
    EXPECT_FALSE(upper->Press());

    Press({-150, 0}); // pressed on, released off: no click
    Release({-700, 0});
    EXPECT_EQ(lowerHits->clicks, 2);
    Press({-700, 0}); // nothing there: the world may take it
    EXPECT_FALSE(engine.input().pointerOnUI);
    Release({-700, 0});

    // A canvas drawn later but sorted lower stays under.
    Clicker* belowHits = GameObject::Create("B")->AddComponent<Clicker>();
    GameObject* below = MakeCanvas("Below", -1);
    Box("Cover", below, {-150, 0}, {100, 100})->gameObject->AddComponent<Button>()->onClick.AddCall(belowHits, "OnClick");
    Tap({-150, 0});
    EXPECT_EQ(lowerHits->clicks, 3);
    EXPECT_EQ(belowHits->clicks, 0);

    // Gamepad A presses the default button.
    EventSystem::SetDefaultButton(lower);
    engine.input().gamepadA = true;
    engine.Frame();
    EXPECT_EQ(lowerHits->clicks, 4);
}

TEST_F(UITest, TogglesInAGroupAreExclusive) {
    auto* group = canvas->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> heard;
    for (int i = 0; i < 3; ++i) {
        Image* bg = Box("Item", canvas, {300.0f * static_cast<float>(i), 0}, {200, 200});
        auto* t = bg->gameObject->AddComponent<Toggle>();
        t->group = group;
        t->graphic = Box("Check", bg->gameObject, {0, 0}, {50, 50});
        t->onValueChanged.push_back([&heard, i](bool on) { heard.push_back(std::to_string(i) + (on ? "+" : "-")); });
        toggles.push_back(t);
    }
    toggles[0]->SetIsOn(true);
    engine.Frame();
    EXPECT_FALSE(toggles[1]->graphic->isEnabled());

    Tap({300, 0}); // the pointer switches the second on: the first hears off before it hears on
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[1]->isOn());
    EXPECT_FALSE(toggles[2]->isOn());
    EXPECT_EQ(heard, (std::vector<std::string>{"0+", "0-", "1+"}));
    EXPECT_TRUE(toggles[1]->graphic->isEnabled());
    EXPECT_FALSE(toggles[0]->graphic->isEnabled());

    Tap({300, 0}); // the last one on stays on
    EXPECT_TRUE(toggles[1]->isOn());
    toggles[1]->SetIsOn(false);
    EXPECT_TRUE(toggles[1]->isOn());
    EXPECT_EQ(heard.size(), 3u);

    group->allowSwitchOff = true;
    Tap({300, 0});
    EXPECT_FALSE(toggles[1]->isOn());
    EXPECT_FALSE(group->AnyTogglesOn());
}

struct UIFieldTest : UITest {
    InputField* field = nullptr;
    Text* shown = nullptr;
    Text* placeholder = nullptr;
    void SetUp() override {
        UITest::SetUp();
        Image* bg = Box("Field", canvas, {0, 0}, {600, 100});
        field = bg->gameObject->AddComponent<InputField>();
        shown = Ui("Text", bg->gameObject, {0, 0}, {580, 90})->AddComponent<Text>();
        placeholder = Ui("Placeholder", bg->gameObject, {0, 0}, {580, 90})->AddComponent<Text>();
        placeholder->text = "玩家";
        field->textComponent = shown;
        field->placeholder = placeholder;
    }
};

TEST_F(UIFieldTest, TheCharacterLimitNeverSplitsACharacter) {
    struct Case {
        int limit;
        const char* before;
        const char* typed;
        const char* after;
    } cases[] = {
        {3, "", "玩家名字", "玩家名"},
        {2, "a", "😀😀", "a😀"},
        {4, "é", "中😀xy", "é中😀x"},
        {1, "", "\xF0\x9F\x98", "\xEF\xBF\xBD"},          // a cut-off sequence: one replacement
        {0, "", "ab\xFF" "c", "ab\xEF\xBF\xBD" "c"},      // a stray byte is replaced, not kept
        {5, "ab", "\n\tc\r", "abc"},                       // one line: no breaks or tabs
        {2, "玩家", "名", "玩家"},                          // full: nothing more fits
    };
    for (const Case& c : cases) {
        field->DeactivateInputField();
        field->text = c.before;
        field->characterLimit = c.limit;
        Tap({0, 0});
        ASSERT_TRUE(field->isFocused());
        Key(KeyCode::End);
        Type(c.typed);
        EXPECT_EQ(field->text, c.after) << c.typed;
        EXPECT_TRUE(Utf8::IsValid(field->text));

        field->SetTextAsTyped(std::string(c.before) + c.typed);
        EXPECT_EQ(field->text, c.after) << "as typed: " << c.typed;
    }
}

TEST_F(UIFieldTest, EditingCompositionPlaceholderAndFocus) {
    std::vector<std::string> ended;
    field->onEndEdit.push_back([&](const std::string& s) { ended.push_back(s); });
    engine.Frame();
    EXPECT_TRUE(placeholder->isEnabled());

    Tap({0, 0});
    ASSERT_TRUE(field->isFocused());
    Type("中文😀");
    EXPECT_FALSE(placeholder->isEnabled());
    Key(KeyCode::Backspace);
    EXPECT_EQ(field->text, "中文");
    Key(KeyCode::Home);
    Key(KeyCode::Delete);
    EXPECT_EQ(field->text, "文");
    Key(KeyCode::End);
    Type("x");
    EXPECT_EQ(field->text, "文x");

    engine.input().textComposition = "ni";
    engine.Frame();
    EXPECT_EQ(shown->text, "文xni");
    EXPECT_EQ(field->text, "文x");
    engine.input().textComposition.clear();
    Type("你");
    EXPECT_EQ(shown->text, "文x你");

    Key(KeyCode::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, std::vector<std::string>{"文x你"});

    Tap({0, 0}); // focus selects everything: typing replaces it
    Type("新");
    EXPECT_EQ(field->text, "新");
    Tap({0, 400}); // a press elsewhere ends the edit
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended.size(), 2u);
}

TEST_F(UITest, ScrollViewDragsItsContentAndADragIsNotAClick) {
    Image* view = Box("View", canvas, {0, 0}, {1600, 400});
    auto* scroll = view->gameObject->AddComponent<ScrollRect>();
    GameObject* strip = Ui("Strip", view->gameObject, {0, 0}, {3000, 400});
    scroll->content = strip->GetComponent<RectTransform>();
    Clicker* hits = GameObject::Create("C")->AddComponent<Clicker>();
    Box("Map1", strip, {0, 0}, {300, 300})->gameObject->AddComponent<Button>()->onClick.AddCall(hits, "OnClick");

    Press({0, 0});
    Move({-100, 30});
    Move({-300, 60});
    EXPECT_TRUE(scroll->isDragging());
    Release({-300, 60});
    EXPECT_FLOAT_EQ(strip->transform->localPosition().x, -300.0f);
    EXPECT_FLOAT_EQ(strip->transform->localPosition().y, 0.0f); // horizontal only
    EXPECT_EQ(hits->clicks, 0);

    Tap({-300, 0}); // the button moved with the strip; a tap still clicks it
    EXPECT_EQ(hits->clicks, 1);
}

TEST_F(UITest, OddWindowSizesNeverBreakLayoutOrDrawing) {
    Image* panel = Box("Panel", canvas, {0, 0}, {0, 0});
    panel->GetComponent<RectTransform>()->SetAnchors({0, 0}, {1, 1});
    panel->type = Image::Type::Filled;
    panel->fillMethod = Image::FillMethod::Radial360;
    panel->fillAmount_ = 0.6f;
    Box("Round", canvas, {0, 0}, {300, 80})->cornerRadius = 30;
    Text* text = Ui("Label", canvas, {0, 0}, {200, 50})->AddComponent<Text>();
    text->text = "龙卷风 wraps here";
    text->shadow = true;
    const Vector2 sizes[] = {{1, 1}, {0, 0}, {-5, 100}, {NAN, 720}, {1e9f, 1}, {1920, 1}};
    for (Vector2 w : sizes) {
        engine.input().windowSize = w;
        engine.input().pointerPosition = {0.5f, 0.5f};
        engine.input().pointerDown = engine.input().pointerHeld = true;
        engine.Frames(2);
        const Vector2 cs = EventSystem::CanvasSize();
        EXPECT_TRUE(std::isfinite(cs.x) && std::isfinite(cs.y)) << w.x << "x" << w.y;
        EXPECT_GE(cs.x, 1920.0f);
        EXPECT_GE(cs.y, 1080.0f);
        render::FrameData f;
        UISystem::Collect(f);
        EXPECT_EQ(f.canvasSize, cs);
        for (const auto& b : f.ui)
            for (const auto& v : b.vertices) ASSERT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y));
    }
}

// A backend that claims a window and keeps what it was asked to present.
class RecordingBackend final : public Backend {
public:
    render::FrameData last;
    std::vector<bool> textInput;
    void PollInput(InputState&) override {}
    void Present(const render::FrameData& frame) override { last = frame; }
    AudioDevice& Audio() override { return *audio_; }
    bool HasWindow() const override { return true; }
    void SetTextInput(bool on) override { textInput.push_back(on); }

private:
    std::unique_ptr<AudioDevice> audio_ = MakeNullAudioDevice();
};

class Readout : public Behaviour {
public:
    COMPONENT(Readout)
protected:
    void OnGUI() override { GUI::Label(Rect{300, 200, 500, 300}, "59.88", GUIStyle{50, Color(1.0f)}); }
};

TEST(UIFrame, DrawnFramesCarryTheCanvasAndLabelsOnTopAndFocusDrivesTextInput) {
    auto backend = std::make_unique<RecordingBackend>();
    RecordingBackend* rec = backend.get();
    Engine engine(std::move(backend), 1);
    UISystem::Install(engine);
    UISystem::Install(engine); // once per engine
    engine.input().windowSize = {960, 540};
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* fieldGo = GameObject::Create("Field", canvas->transform);
    fieldGo->AddComponent<RectTransform>()->sizeDelta = {400, 100};
    fieldGo->AddComponent<Image>();
    auto* field = fieldGo->AddComponent<InputField>();
    GameObject::Create("Readout")->AddComponent<Readout>();

    engine.Frame();
    EXPECT_EQ(rec->last.canvasSize, Vector2(1920, 1080));
    ASSERT_EQ(rec->last.ui.size(), 2u); // the field's image, then the label
    EXPECT_FALSE(rec->last.ui[0].isFontAtlas);
    ASSERT_TRUE(rec->last.ui[1].isFontAtlas);
    EXPECT_EQ(rec->last.ui[1].vertices.size(), 2u * 5u * 6u); // outline and glyph for 5 characters
    // The label's window rectangle (300, 200) at half scale: canvas pixels from (600, 400).
    for (const auto& v : rec->last.ui[1].vertices) {
        EXPECT_GT(v.position.x, 590.0f);
        EXPECT_GT(v.position.y, 390.0f);
    }
    EXPECT_EQ(GUI::LabelsThisFrame().size(), 1u);
    engine.Frame();
    EXPECT_EQ(rec->last.ui.size(), 2u); // the frame's own, not piled up

    InputState& in = engine.input();
    in.pointerPosition = {480, 270};
    in.pointerDown = in.pointerHeld = true;
    engine.Frame();
    in.pointerHeld = false;
    in.pointerUp = true;
    engine.Frame();
    EXPECT_TRUE(field->isFocused());
    field->DeactivateInputField();
    EXPECT_EQ(rec->textInput, (std::vector<bool>{true, false}));
}

// Two engines in one process (tests, benchmarks): each frame's UI, input and text input stay with
// the engine running it, whichever of them was made last.
TEST(UIFrame, TwoEnginesInOneProcessKeepTheirUIAndInputApart) {
    struct Side {
        RecordingBackend* rec = nullptr;
        std::unique_ptr<Engine> engine;
        Clicker* hits = nullptr;
        InputField* field = nullptr;
        VirtualJoystick* stick = nullptr;
        // Window pixels of a canvas point given from the canvas centre (y up).
        Vector2 Window(Vector2 fromCentre) const {
            const Vector2 w = engine->input().windowSize;
            const float k = std::min(w.x / 1920.0f, w.y / 1080.0f);
            const Vector2 cs = w / k, p = cs * 0.5f + fromCentre;
            return {p.x * k, (cs.y - p.y) * k};
        }
        void Tap(Vector2 fromCentre) {
            InputState& in = engine->input();
            in.pointerPosition = Window(fromCentre);
            in.pointerDown = in.pointerHeld = true;
            engine->Frame();
            in.pointerHeld = false;
            in.pointerUp = true;
            engine->Frame();
        }
    };
    auto make = [](Vector2 window) {
        Side s;
        auto backend = std::make_unique<RecordingBackend>();
        s.rec = backend.get();
        s.engine = std::make_unique<Engine>(std::move(backend), 1);
        UISystem::Install(*s.engine);
        s.engine->input().windowSize = window;
        // Made between frames: the objects go into the newest world, this one.
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        s.hits = GameObject::Create("Hits")->AddComponent<Clicker>();
        GameObject* button = GameObject::Create("Button", canvas->transform);
        button->AddComponent<RectTransform>()->sizeDelta = {300, 200};
        button->GetComponent<RectTransform>()->SetAnchoredPosition({-400, 0});
        button->AddComponent<Image>();
        button->AddComponent<Button>()->onClick.AddCall(s.hits, "OnClick");
        GameObject* field = GameObject::Create("Field", canvas->transform);
        field->AddComponent<RectTransform>()->sizeDelta = {300, 200};
        field->GetComponent<RectTransform>()->SetAnchoredPosition({400, 0});
        field->AddComponent<Image>();
        s.field = field->AddComponent<InputField>();
        s.stick = GameObject::Create("Stick")->AddComponent<VirtualJoystick>();
        return s;
    };
    Side a = make({960, 540});
    Side b = make({1280, 1024}); // the newest engine, with a taller canvas

    a.Tap({-400, 0});
    EXPECT_EQ(a.hits->clicks, 1);
    EXPECT_EQ(b.hits->clicks, 0);
    EXPECT_EQ(a.rec->last.canvasSize, Vector2(1920, 1080));
    EXPECT_EQ(a.rec->last.ui.size(), 1u); // its own canvas: the two images in one batch
    EXPECT_EQ(a.rec->last.ui[0].vertices.size(), 12u);

    b.Tap({400, 0});
    EXPECT_TRUE(b.field->isFocused());
    EXPECT_FALSE(a.field->isFocused());
    EXPECT_EQ(b.rec->textInput, std::vector<bool>{true});
    EXPECT_TRUE(a.rec->textInput.empty());
    EXPECT_EQ(b.rec->last.canvasSize, Vector2(1920, 1536));

    a.engine->input().keyHeld[static_cast<int>(KeyCode::D)] = true;
    a.engine->Frame();
    b.engine->Frame();
    EXPECT_EQ(a.stick->direction(), Vector2(1, 0));
    EXPECT_EQ(b.stick->direction(), Vector2(0, 0));
}

}  // namespace
