// The canvas layout (anchors, the window, every kind of change) and the order and batching of
// what the canvas draws.
#include "tests/UIFixture.h"

namespace {
using namespace uitest;

// Writes a field through the field list, as the driver and the inspector do.
void WriteField(Component* c, const std::string& name, const json& value) {
    LambdaFieldVisitor v([&](const char* n, FieldAccess& f) {
        std::string error;
        if (name == n) {
            ASSERT_TRUE(f.Set(value, error)) << error;
        }
    });
    c->VisitFields(v);
}

TEST_F(UITest, LayoutFollowsAnchorsAndTheWindow) {
    Image* panel = Box("Panel", canvas, {0, 0}, {-100, -100});
    auto* prt = panel->GetComponent<RectTransform>();
    prt->SetAnchors({0, 0}, {1, 1});
    GameObject* corner = Ui("Corner", canvas, {-10, -10}, {200, 100});
    auto* crt = corner->GetComponent<RectTransform>();
    crt->SetAnchors({1, 1}, {1, 1});
    crt->SetPivot({1, 1});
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
    EXPECT_NEAR(crt->anchoredPosition().x, -cs.x * 0.5f, 1e-2f);
    EXPECT_NEAR(crt->anchoredPosition().y, -540.0f, 1e-2f);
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
                    pr.min() + Vector2(pr.width, pr.height) * (rt->anchorMin() + (rt->anchorMax() - rt->anchorMin()) * rt->pivot());
                const Vector3 lp = rt->transform->localPosition();
                EXPECT_NEAR(lp.x, ref.x + rt->anchoredPosition().x, 1e-3f) << step << ": " << rt->gameObject->name;
                EXPECT_NEAR(lp.y, ref.y + rt->anchoredPosition().y, 1e-3f) << step << ": " << rt->gameObject->name;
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
    GameObject* loose = nullptr;
    GameObject* plain = nullptr;
    GameObject* nested = nullptr;
    RectTransform* inner = nullptr;
    const Step steps[] = {
        {"size of a middle element", [&] { brt->SetSizeDelta({600, 120}); }},
        {"anchors of a parent", [&] { prt->SetAnchorMax({0.5f, 1.0f}); }},
        {"pivot of a parent", [&] { brt->SetPivot({0.0f, 1.0f}); }},
        {"anchored position set", [&] { crt->SetAnchoredPosition({-30, -12}); }},
        {"anchored position written as a field", [&] { WriteField(crt, "anchoredPosition", {-40, -2}); }},
        {"size written as a field", [&] { WriteField(brt, "sizeDelta", {500, 100}); }},
        {"anchors of a leaf", [&] { crt->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f}); }},
        {"transform moved", [&] { bar->transform->SetLocalPosition({12, 34, 0}); }},
        {"transform moved through its world position", [&] { corner->transform->SetPosition({300, 200, 0}); }},
        {"window resized", [&] { engine.input().windowSize = {1200, 540}; }},
        {"reparented keeping local values", [&] { corner->transform->SetParent(side->transform, false); }},
        {"under a plain object", [&] {
             group = GameObject::Create("Group", canvas->transform);
             side->transform->SetParent(group->transform, false);
         }},
        {"plain object removed, same child count", [&] {
             side->transform->SetParent(canvas->transform, false);
             DestroyImmediate(group);
             plain = GameObject::Create("Plain", canvas->transform);
         }},
        {"moved to another canvas", [&] { bar->transform->SetParent(other->transform, false); }},
        {"element destroyed and another made", [&] {
             DestroyImmediate(corner);
             Ui("Corner2", side, {1, 2}, {10, 10})->GetComponent<RectTransform>()->SetAnchorMin({1, 0});
         }},
        {"parent resized after all that", [&] { side->GetComponent<RectTransform>()->SetSizeDelta({300, 50}); }},
        {"an element under a plain object", [&] {
             holder = GameObject::Create("Holder", side->transform);
             Ui("Leaf", holder, {4, 4}, {10, 10})->GetComponent<RectTransform>()->SetAnchors({1, 1}, {1, 1});
         }},
        {"the plain object gains a rect transform",
         [&] { holder->AddComponent<RectTransform>()->SetSizeDelta({80, 60}); }},
        {"and loses it again", [&] {
             Destroy(holder->GetComponent<RectTransform>());
             engine.Frame(); // gone at the end of this frame
         }},
        {"siblings reordered", [&] { side->transform->SetSiblingIndex(0); }},
        {"a plain object destroyed, nothing else", [&] { DestroyImmediate(plain); }},
        {"a canvas nested under an element", [&] { nested = Ui("Nested", side, {2, 2}, {40, 40}); nested->AddComponent<Canvas>(); }},
        {"an element made under the nested canvas",
         [&] { Ui("InNested", nested, {1, 1}, {5, 5})->GetComponent<RectTransform>()->SetAnchors({1, 1}, {1, 1}); }},
        {"an element moved while in no tree is put under the canvas", [&] {
             loose = Ui("Loose", canvas, {5, 5}, {30, 30});
             engine.Frame();
             loose->transform->SetParent(nullptr, false);
             loose->GetComponent<RectTransform>()->SetAnchors({0, 0}, {0, 0});
             loose->transform->SetLocalPosition({1, 2, 0});
             engine.Frame(); // nothing lays it out: it is in no tree
             loose->transform->SetParent(side->transform, false);
         }},
        {"canvas becomes a world canvas", [&] { other->GetComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace; }},
        {"world canvas element anchored to a corner", [&] { brt->SetAnchors({1, 1}, {1, 1}); }},
        {"world canvas resized", [&] { other->GetComponent<RectTransform>()->SetSizeDelta({500, 500}); }},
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
        {"the template's element re-anchored", [&] { inner->SetAnchors({1, 1}, {1, 1}); }},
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
    WriteField(rt, "anchoredPosition", {10, 20});
    box->transform->SetLocalPosition({10, 20, 0});
    engine.Frame();
    box->transform->SetLocalPosition({70, 80, 0});
    engine.Frame();
    EXPECT_EQ(box->transform->localPosition(), Vector3(70, 80, 0));
    EXPECT_EQ(rt->anchoredPosition(), Vector2(70, 80));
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

}  // namespace
