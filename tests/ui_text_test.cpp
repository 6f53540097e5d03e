// Texts and images on the canvas: the text mesh and its effects, the kept triangles of what did
// not change, a missing font, and filled images.
#include "tests/UIFixture.h"

namespace {
using namespace uitest;

TEST_F(UITest, TextMeshHasOneQuadPerDrawnCharacterAndTheStreamOrder012230) {
    Text* text = Ui("Label", canvas, {0, 0}, {800, 300})->AddComponent<Text>();
    // Each case pins which characters get a quad. Spaces and line breaks get none, so "a b" gives
    // 2 and the two words split by a newline give 4. The last string is the first two bytes of a
    // three-byte UTF-8 character, and each stray byte must count as one drawn character.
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
    // The stream holds whole triangles without indices, so 3 quads of 6 corners give 18 vertices.
    std::vector<render::UIVertex> stream = vh.GetUIVertexStream();
    ASSERT_EQ(stream.size(), 18u);
    // Two triangles share the diagonal from corner 0 to corner 2. Stream entry 7, for example, is
    // quad 1 and order[1], so it must equal mesh vertex 5.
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
    text->GetComponent<RectTransform>()->SetSizeDelta({130, 300});
    // The helper still holds the 12 vertices of the earlier build. Expecting 36, which is 9
    // characters times 4, also checks that BuildMesh replaces old contents instead of adding to
    // them.
    text->BuildMesh(vh);
    ASSERT_EQ(vh.currentVertCount(), 36);
    // Vertex 32 is the top left corner of the ninth character (8 * 4).
    EXPECT_LT(vh.vertices[32].position.y, vh.vertices[0].position.y - 30.0f);
    // Half of the 130 wide rect is 65, so the bound leaves 15 units of slack on either side.
    for (const auto& v : vh.vertices) EXPECT_LE(std::fabs(v.position.x), 80.0f);
}

// Drawn texts keep their mesh between frames; whatever the mesh is made from remakes it.
TEST_F(UITest, DrawnTextMeshFollowsEveryChange) {
    Text* text = Ui("Label", canvas, {0, 0}, {800, 300})->AddComponent<Text>();
    text->outline = false;
    text->text = "龙卷风";
    // Every call draws the canvas again, so a call made right after a change shows whether the
    // kept mesh noticed it.
    auto glyphs = [] { return FontVertices(Collect()); };
    const auto first = glyphs();
    ASSERT_EQ(first.size(), 18u);
    EXPECT_EQ(glyphs().size(), first.size());
    EXPECT_EQ(glyphs()[0].position, first[0].position);

    text->text = "龙卷风龙卷风";
    EXPECT_EQ(glyphs().size(), 36u);
    text->color = Color(1, 0, 0, 1);
    EXPECT_EQ(glyphs()[0].color, Color(1, 0, 0, 1));
    text->GetComponent<RectTransform>()->SetSizeDelta({130, 300}); // now wraps
    auto wrapped = glyphs();
    ASSERT_EQ(wrapped.size(), 36u);
    EXPECT_GT(wrapped.back().position.y, wrapped.front().position.y + 30.0f); // pixels, y down
    text->fontSize = 20;
    // Drawn vertices 0 and 1 are the top corners of the first glyph, so their distance is the
    // glyph's width, which must shrink with the font size.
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
    // Vertex 6 starts the second glyph. The first glyph is no use here, because the spacing shifts
    // each glyph by its place in the text and leaves glyph 0 where it was.
    EXPECT_NE(glyphs()[6].position, spread10[6].position);
}

// Letter spacing that says what its change depends on, so that the text keeps its mesh.
class KeyedSpread final : public BaseMeshEffect {
public:
    float step = 10.0f;
    COMPONENT(KeyedSpread)
    void ModifyMesh(VertexHelper& vh) override {
        // Vertices come four to a character, so i / 4 is the character's place: with a step of 10,
        // vertex 9 belongs to character 2 and moves by 20. Starting at 4 leaves the first
        // character in place, and an empty mesh skips the loop.
        for (size_t i = 4; i < vh.vertices.size(); ++i) vh.vertices[i].position.x += static_cast<float>(i / 4) * step;
    }
    // The key must cover everything ModifyMesh reads besides the mesh itself. A new field that
    // affects the result has to be appended here too, or a change to it would leave the old mesh
    // in use.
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
    // At this scale the 400 by 100 name rect measures 4 by 1 world units.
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

    // Two layers are kept, the triangles of each graphic and the mesh of each text, and both must
    // be dropped. With only the first cleared, a stale text mesh would go into the new triangles
    // and the comparison would miss it.
    auto drawnAfresh = [&] {
        for (Graphic* g : canvas->GetComponentsInChildren<Graphic>(true)) g->drawn_.cache.reset();
        for (Graphic* g : label->GetComponentsInChildren<Graphic>(true)) g->drawn_.cache.reset();
        for (Text* t : canvas->GetComponentsInChildren<Text>(true)) t->meshCache_.cache.reset();
        for (Text* t : label->GetComponentsInChildren<Text>(true)) t->meshCache_.cache.reset();
        return Collect();
    };
    // Compares batches in drawing order and exactly, without tolerance, since the same scene must
    // give the same numbers whether its triangles were kept or made again.
    auto same = [](const std::vector<render::UIBatch>& a, const std::vector<render::UIBatch>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            // The vertex counts must be found equal before the loop below indexes both lists with
            // the same k.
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
    // Steps build on each other, as no step is undone. The shadow offset can only show because the
    // step before it turned the shadow on, and the keyed effect's step has to change before the
    // effect is switched off.
    const Step steps[] = {
        {"nothing", [] {}},
        {"image colour", [&] { round->color = Color(1, 0, 0, 1); }},
        {"corner radius", [&] { round->cornerRadius = 8.0f; }},
        {"image size", [&] { round->GetComponent<RectTransform>()->SetSizeDelta({200, 90}); }},
        {"fill amount", [&] { dial->SetFillAmount(0.8f); }},
        {"fill origin", [&] { dial->fillOrigin = 2; }},
        {"parent moved", [&] { panel->GetComponent<RectTransform>()->SetAnchoredPosition({-250, 40}); }},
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
        // The kept drawing has to be taken first, because drawnAfresh empties the caches it relies
        // on.
        const auto kept = Collect();
        EXPECT_TRUE(same(kept, drawnAfresh())) << step.name;
    }
}

TEST_F(UITest, WithoutAFontFileTextsDrawBoxesAndTheFailureIsLoggedOnce) {
    // The font path is shared by all tests, so it is put back at the end. The checks here are
    // EXPECTs, which carry on after a failure; an ASSERT would return early and leave the bad path
    // to later tests.
    const std::string original = UISettings::FontPath();
    UISettings::SetFontPath("/nonexistent/none.ttf");
    Text* text = Ui("Label", canvas, {0, 0}, {800, 300})->AddComponent<Text>();
    text->text = "龙卷风";
    VertexHelper vh;
    text->BuildMesh(vh);
    // Building a second time gives the warning a chance to repeat. The count must stay at 1, and
    // the mesh at 3 characters times 4 vertices.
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
    // The text was just drawn without the effect, so switching it on must also replace the mesh
    // kept from that drawing.
    spread->SetEnabled(true);
    std::vector<render::UIBatch> batches = Collect();
    std::vector<render::UIVertex> spaced = FontVertices(batches);
    ASSERT_EQ(plain.size(), 18u);
    ASSERT_EQ(spaced.size(), 18u);
    for (size_t i = 0; i < 18; ++i) {
        // The drawn list has six vertices to a glyph, so whole division gives the glyph's place:
        // vertices 0 to 5 stay, 6 to 11 move by 10 and 12 to 17 by 20.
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
    // Adds a failing effect and builds twice, so a failure logged on every build would show up as
    // two lines. The handle is returned to compare object slots.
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
    // The frame completes the destruction, so that the slot is free before the next effect is
    // added.
    engine.Frame();
    const Handle second = breaks(text);
    // The rest depends on this reuse: with a different slot, the count below would pass without
    // testing anything.
    ASSERT_EQ(second.index, first.index); // the freed slot, taken again
    EXPECT_EQ(BrokenEffectLines(), 1);

    Engine other(MakeNullBackend(), 2);
    UISystem::Install(other);
    Text* otherText = Ui("Label", MakeCanvas("Canvas", 0), {0, 0}, {800, 300})->AddComponent<Text>();
    // Objects made from here on must belong to the second engine's world, or the last check would
    // only repeat the one before.
    ASSERT_EQ(&otherText->gameObject->world(), &other.world());
    otherText->text = "龙";
    // Frees the slot in the first world so that the effect added to the other world's text takes
    // the same index.
    Destroy(text->gameObject->GetComponent<Breaks>());
    engine.Frame();
    EXPECT_EQ(breaks(otherText).index, second.index);
    EXPECT_EQ(BrokenEffectLines(), 1);
}

TEST_F(UITest, FillIsClampedAndDrawnAsTheFilledPart) {
    Image* img = Box("Bar", canvas, {0, 0}, {400, 100});
    // Values outside 0 to 1 go to the nearer end and NaN becomes 0. A NaN that got through would
    // fail the check, since it equals nothing, not even itself.
    struct Case {
        float in, out;
    } cases[] = {{-1.0f, 0.0f}, {0.25f, 0.25f}, {2.0f, 1.0f}, {NAN, 0.0f}, {INFINITY, 1.0f}};
    for (const Case& c : cases) {
        img->SetFillAmount(c.in);
        EXPECT_EQ(img->fillAmount(), c.out) << c.in;
    }

    // Horizontal from the left at a half: canvas pixels 760..960.
    img->type = Image::Type::Filled;
    // The 400 wide bar is centred at 960 and spans 760 to 1160, so half of it ends at 960. Every
    // vertex must lie on one of the two edges.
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
    // Writing the bound as i + 2 < size keeps an empty list safe, where size - 2 would wrap round
    // to a huge unsigned number.
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        for (size_t k = i; k < i + 3; ++k) {
            EXPECT_GE(v[k].position.x, 960.0f - 1e-3f);
            EXPECT_LE(v[k].position.y, 540.0f + 1e-3f);
        }
        Vector2 a = v[i + 1].position - v[i].position, b = v[i + 2].position - v[i].position;
        // Half the cross product of two sides is the triangle's area, and fabs makes the winding
        // irrelevant.
        area += std::fabs(a.x * b.y - a.y * b.x) * 0.5f;
    }
    // The bounds above would also accept a quarter that is only partly covered. The sum must reach
    // the whole 200 by 50 quarter, and triangles that overlap would push it over.
    EXPECT_NEAR(area, 200.0f * 50.0f, 1.0f);
}

}  // namespace
