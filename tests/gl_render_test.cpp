// The GL renderer's pictures, drawn in a small hidden window (skipped without a display).
#include <gtest/gtest.h>

#ifdef TORNADO_HAVE_SDL
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>
#include <GLES3/gl3.h>
#include <glm/gtc/matrix_transform.hpp>
#include "platform/backend/sdl/GlRenderer.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/render/Frustum.h"
#include "platform/render/Meshes.h"
#include "platform/render/Textures.h"
#include "tests/TestWindow.h"

namespace {

// Looking straight down at nothing: the scene is the fog colour; a panel over the left half.
render::FrameData FogUnderHalfPanel(glm::vec3 fog, glm::vec4 panel) {
    render::FrameData f;
    f.camera.view = render::LookAtView({0, 10, 0}, {0, 0, 0.01f});
    f.environment.fogColor = fog;
    render::UIBatch half;
    for (glm::vec2 p : {glm::vec2(0, 0), glm::vec2(960, 0), glm::vec2(960, 1080), glm::vec2(0, 0), glm::vec2(960, 1080),
                        glm::vec2(0, 1080)})
        half.vertices.push_back(render::UIVertex{p, {0, 0}, panel});
    f.ui.push_back(half);
    return f;
}

std::string TempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("tornado_gl_render_test_" + name)).string();
}

// ---- the GL renderer, under a display ------------------------------------------------------

class GlRenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        backend_ = MakeTestWindow(error).release();
        if (!backend_) skipReason_ = "no window: " + error;
    }
    static void TearDownTestSuite() {
        delete backend_;
        backend_ = nullptr;
    }
    void SetUp() override {
        if (!backend_) GTEST_SKIP() << skipReason_;
    }

    // Draws the frame and reads it back.
    render::TextureData Shoot(const render::FrameData& frame, const std::string& name) {
        backend_->Present(frame);
        const std::string path = TempPath(name + ".png");
        std::string error;
        EXPECT_TRUE(backend_->Screenshot(path, error)) << error;
        render::TextureData image;
        EXPECT_TRUE(render::LoadPng(path, image, &error)) << error;
        return image;
    }
    static glm::ivec3 Pixel(const render::TextureData& image, int x, int y) {
        const uint8_t* p = &image.pixels[static_cast<size_t>((y * image.width + x) * 4)];
        return {p[0], p[1], p[2]};
    }
    // Where a world point lands in the picture (pixels, y down).
    static glm::ivec2 ToScreen(const render::FrameData& frame, glm::vec3 world, int w, int h) {
        const glm::vec4 clip = render::ProjectionMatrix(frame.camera, float(w) / float(h)) * frame.camera.view *
                               glm::vec4(world, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return {int((ndc.x * 0.5f + 0.5f) * float(w)), int((0.5f - ndc.y * 0.5f) * float(h))};
    }
    // A unit quad facing the camera, both windings, u across it and v up it (made once).
    static render::MeshId FacingQuad() {
        static const render::MeshId quad = [] {
            render::MeshData m;
            for (glm::vec2 c : {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(0, 1), glm::vec2(1, 1)})
                m.vertices.push_back(render::Vertex{{c.x - 0.5f, c.y - 0.5f, 0.0f}, {0, 0, -1}, c});
            m.indices = {0, 1, 2, 2, 1, 3, 0, 2, 1, 2, 3, 1};
            return render::RegisterMesh(std::move(m));
        }();
        return quad;
    }
    static render::DrawItem Item(render::MeshId mesh, glm::vec3 at, glm::vec3 size, glm::vec4 color) {
        render::DrawItem item;
        item.mesh = mesh;
        item.world = glm::scale(glm::translate(glm::mat4(1.0f), at), size);
        item.color = color;
        return item;
    }

    static inline SdlBackend* backend_ = nullptr;
    static inline std::string skipReason_;
};

TEST_F(GlRenderTest, CityPictureHasSkyBoxesParticlesAndUi) {
    static const render::MeshId box = render::RegisterMesh(render::MakeBox());
    static const render::MeshId plane = render::RegisterMesh(render::MakePlane());
    render::FrameData frame;
    frame.camera.position = {0, 12, -40};
    frame.camera.view = render::LookAtView(frame.camera.position, {0, 4, 0});
    frame.items.push_back(Item(plane, {0, 0, 0}, {400, 1, 224}, {0.45f, 0.8f, 0.35f, 1}));
    for (int x = -10; x < 10; ++x)
        for (int z = 0; z < 15; ++z)
            frame.items.push_back(Item(box, {x * 6.0f + 3.0f, 1.0f, z * 6.0f}, {2, 2, 2}, {0.95f, 0.25f, 0.2f, 1}));
    render::ParticleBatch puffs;
    puffs.blend = render::BlendMode::Additive;
    for (int i = 0; i < 50; ++i)
        puffs.particles.push_back(render::Particle{{-20.0f + i * 0.8f, 8.0f, -10.0f}, 2.0f, 0.3f * i, {1, 1, 0.6f, 0.5f}});
    frame.particles.push_back(puffs);
    // A magenta panel in canvas pixels: x 100..500, y 700..900 of 1920 x 1080.
    render::UIBatch panel;
    const glm::vec4 magenta(1, 0, 1, 1);
    for (glm::vec2 p : {glm::vec2(100, 700), glm::vec2(500, 700), glm::vec2(500, 900), glm::vec2(100, 700),
                        glm::vec2(500, 900), glm::vec2(100, 900)})
        panel.vertices.push_back(render::UIVertex{p, {0, 0}, magenta});
    frame.ui.push_back(panel);

    const render::TextureData image = Shoot(frame, "city");
    ASSERT_EQ(image.width, 320);
    ASSERT_EQ(image.height, 180);
    // The panel: canvas (300, 800) is window (50, 133).
    EXPECT_EQ(Pixel(image, 50, 133), glm::ivec3(255, 0, 255));
    EXPECT_NE(Pixel(image, 50, 105), glm::ivec3(255, 0, 255)) << "nothing of the panel above its top edge";
    // The sky at the top: blue above the horizon.
    const glm::ivec3 sky = Pixel(image, 160, 2);
    EXPECT_GT(sky.b, 180);
    EXPECT_GT(sky.b, sky.r + 30);
    // A red box where its centre projects; the green ground between the boxes near the camera.
    const glm::ivec2 boxAt = ToScreen(frame, {3.0f, 1.0f, 0.0f}, 320, 180);
    const glm::ivec3 red = Pixel(image, boxAt.x, boxAt.y);
    EXPECT_GT(red.r, red.g + 60) << "box at " << boxAt.x << "," << boxAt.y;
    const glm::ivec2 groundAt = ToScreen(frame, {0.0f, 0.0f, -15.0f}, 320, 180);
    const glm::ivec3 grass = Pixel(image, groundAt.x, groundAt.y);
    EXPECT_GT(grass.g, grass.r + 30);
    EXPECT_GT(grass.g, grass.b);
    // The additive puffs brighten the picture where they are.
    const glm::ivec2 puffAt = ToScreen(frame, {0.0f, 8.0f, -10.0f}, 320, 180);
    const glm::ivec3 glow = Pixel(image, puffAt.x, puffAt.y);
    EXPECT_GT(glow.r + glow.g, sky.r + sky.g) << "puffs at " << puffAt.x << "," << puffAt.y;
    // Culling and instancing: 300 boxes in a handful of draws.
    EXPECT_LE(backend_->LastDrawCalls(), 12);
}

TEST_F(GlRenderTest, ObjectsCastSoftShadowsAwayFromTheSun) {
    static const render::MeshId box = render::RegisterMesh(render::MakeBox());
    static const render::MeshId plane = render::RegisterMesh(render::MakePlane());
    render::FrameData frame;
    frame.environment.sunDirection = {1, -1, 0}; // shadows fall towards +x
    frame.camera.position = {0, 30, -0.01f};
    frame.camera.view = render::LookAtView(frame.camera.position, {0, 0, 0});
    frame.items.push_back(Item(plane, {0, 0, 0}, {100, 1, 100}, {0.9f, 0.9f, 0.9f, 1}));
    frame.items.push_back(Item(box, {0, 2, 0}, {2, 4, 2}, {0.2f, 0.4f, 1.0f, 1}));
    const render::TextureData image = Shoot(frame, "shadow");
    const glm::ivec2 shadowAt = ToScreen(frame, {2.2f, 0.0f, 0.0f}, 320, 180);
    const glm::ivec2 sunAt = ToScreen(frame, {-2.2f, 0.0f, 0.0f}, 320, 180);
    const glm::ivec3 dark = Pixel(image, shadowAt.x, shadowAt.y), lit = Pixel(image, sunAt.x, sunAt.y);
    EXPECT_LT(dark.r + dark.g + dark.b + 120, lit.r + lit.g + lit.b) << "shadow " << dark.r << " lit " << lit.r;
}

TEST_F(GlRenderTest, GlyphAtlasCoverageTintsTheVertexColour) {
    // A 2 x 1 atlas: left texel covered, right texel empty.
    static const render::TextureId atlas = render::RegisterTexture({2, 1, 1, {255, 0}});
    render::FrameData frame;
    frame.camera.view = render::LookAtView({0, 10, 0}, {0, 20, 1}); // sky only
    render::UIBatch text;
    text.texture = atlas;
    text.isFontAtlas = true;
    const glm::vec4 yellow(1, 1, 0, 1);
    auto quad = [&](float x0, float u) {
        for (glm::vec2 c : {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 0), glm::vec2(1, 1), glm::vec2(0, 1)})
            text.vertices.push_back(render::UIVertex{{x0 + c.x * 600.0f, 300.0f + c.y * 400.0f}, {u, 0.5f}, yellow});
    };
    quad(0.0f, 0.25f);    // samples the covered texel
    quad(1200.0f, 0.75f); // samples the empty one
    frame.ui.push_back(text);
    const render::TextureData image = Shoot(frame, "glyphs");
    EXPECT_EQ(Pixel(image, 50, 83), glm::ivec3(255, 255, 0));
    const glm::ivec3 empty = Pixel(image, 250, 83);
    EXPECT_NE(empty, glm::ivec3(255, 255, 0));
    EXPECT_GT(empty.b, 150) << "the sky shows through uncovered glyph texels";
}

// A texture changed in place row by row (as the glyph atlas is) shows every change, also when it
// was made taller, changed several times between frames, changed more often than is kept, or
// replaced whole.
TEST_F(GlRenderTest, TexturesChangedInPlaceShowEveryChangedRow) {
    const glm::u8vec4 red(255, 0, 0, 255), green(0, 255, 0, 255), blue(0, 0, 255, 255), white(255, 255, 255, 255),
        yellow(255, 255, 0, 255), cyan(0, 255, 255, 255), magenta(255, 0, 255, 255);
    auto image = [](const std::vector<glm::u8vec4>& rows, int width) {
        render::TextureData t{width, static_cast<int>(rows.size()), 4, {}};
        for (const glm::u8vec4& c : rows)
            for (int x = 0; x < width; ++x) t.pixels.insert(t.pixels.end(), {c.r, c.g, c.b, c.a});
        return t;
    };
    static const render::TextureId id = render::RegisterTexture(image({red, green, blue, white}, 4));
    render::FrameData frame;
    frame.camera.view = render::LookAtView({0, 10, 0}, {0, 20, 1});
    render::UIBatch picture; // the texture over the whole window, its first row at the top
    picture.texture = id;
    for (glm::vec2 c : {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 0), glm::vec2(1, 1), glm::vec2(0, 1)})
        picture.vertices.push_back(render::UIVertex{c * glm::vec2(1920.0f, 1080.0f), c, glm::vec4(1.0f)});
    frame.ui.push_back(picture);
    auto setRow = [](int row, glm::u8vec4 c) {
        render::TextureData& t = *render::EditTexture(id);
        for (int x = 0; x < t.width; ++x) std::copy_n(&c.r, 4, &t.pixels[static_cast<size_t>((row * t.width + x) * 4)]);
        render::TextureRowsChanged(id, {{row, row + 1}});
    };
    auto expect = [&](const std::vector<glm::u8vec4>& rows, const std::string& step) {
        const render::TextureData shot = Shoot(frame, "rows");
        for (size_t r = 0; r < rows.size(); ++r) {
            const int y = static_cast<int>((static_cast<float>(r) + 0.5f) * static_cast<float>(shot.height) / static_cast<float>(rows.size()));
            const glm::ivec3 got = Pixel(shot, shot.width / 2, y), off = glm::abs(got - glm::ivec3(rows[r]));
            EXPECT_LE(std::max({off.r, off.g, off.b}), 12) << step << ", row " << r << ": " << got.r << " " << got.g << " " << got.b;
        }
    };
    expect({red, green, blue, white}, "as registered");
    setRow(2, yellow);
    expect({red, green, yellow, white}, "one row changed");
    setRow(0, cyan);
    setRow(3, magenta);
    expect({cyan, green, yellow, magenta}, "two rows apart, one frame");
    {
        render::TextureData& t = *render::EditTexture(id);
        for (int x = 0; x < 4; ++x) {
            std::copy_n(&white.r, 4, &t.pixels[static_cast<size_t>(x * 4)]);
            std::copy_n(&blue.r, 4, &t.pixels[static_cast<size_t>((12 + x) * 4)]);
        }
        render::TextureRowsChanged(id, {{3, 4}, {0, 1}});
    }
    expect({white, green, yellow, blue}, "two spans in one change");
    {
        render::TextureData& t = *render::EditTexture(id);
        t.height = 6;
        t.pixels.resize(static_cast<size_t>(4 * 6 * 4), 0);
    }
    setRow(4, magenta);
    setRow(5, red);
    expect({white, green, yellow, blue, magenta, red}, "made taller");
    for (int i = 0; i < 100; ++i) setRow(1, i % 2 ? cyan : yellow);
    expect({white, cyan, yellow, blue, magenta, red}, "changed more often than is kept");
    ASSERT_TRUE(render::UpdateTexture(id, image({green, blue}, 2)));
    expect({green, blue}, "replaced whole");
    setRow(0, magenta);
    expect({magenta, blue}, "changed after the replacement");
}

// A particle at the camera draws nothing; one big enough to fill the screen covers only a small
// part of it; a translucent effect around the camera is not drawn at all.
TEST_F(GlRenderTest, TranslucentThingsNearTheCameraCoverLittleOfThePicture) {
    static const render::MeshId box = render::RegisterMesh(render::MakeBox());
    render::FrameData frame;
    frame.camera.view = render::LookAtView({0, 0, 0}, {0, 0, 1});
    const render::TextureData empty = Shoot(frame, "bound_empty");
    auto changed = [&](const render::TextureData& image) {
        int n = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) n += Pixel(image, x, y) != Pixel(empty, x, y);
        return static_cast<float>(n) / static_cast<float>(image.width * image.height);
    };
    const glm::vec4 red(1, 0, 0, 1);
    render::FrameData atCamera = frame;
    atCamera.particles.push_back(render::ParticleBatch{{render::Particle{{0, 0, 0.1f}, 5.0f, 0, red}}});
    EXPECT_EQ(changed(Shoot(atCamera, "bound_at_camera")), 0.0f);

    render::FrameData filling = frame;
    filling.particles.push_back(render::ParticleBatch{{render::Particle{{0, 0, 10.0f}, 80.0f, 0, red}}});
    const float covered = changed(Shoot(filling, "bound_filling"));
    EXPECT_GT(covered, 0.0f);
    EXPECT_LT(covered, 0.05f);

    render::FrameData around = frame;
    render::DrawItem body = Item(box, {0, 0, 0}, {30, 30, 30}, glm::vec4(1, 0, 0, 0.8f));
    body.shader = render::ShaderKind::TransparentDiffuse;
    body.boundedFill = true;
    around.items.push_back(body);
    EXPECT_EQ(changed(Shoot(around, "bound_around")), 0.0f);
}

// A row of translucent quads, each in its place with its own texture slide, the nearest too
// (blended items come back to front, so the last drawn is the one the player looks at).
TEST_F(GlRenderTest, EveryTranslucentItemShowsItsOwnTextureSlide) {
    // A texture red on the left, blue on the right.
    const render::MeshId quad = FacingQuad();
    static const render::TextureId halves = render::RegisterTexture({2, 1, 4, {255, 0, 0, 255, 0, 0, 255, 255}, false, true});
    render::FrameData frame;
    frame.camera.view = render::LookAtView({0, 0, 0}, {0, 0, 1});
    frame.time = 1.0;
    constexpr int kQuads = 8;
    for (int k = 0; k < kQuads; ++k) {
        // Further left is further away: drawn first.
        render::DrawItem item = Item(quad, {-7.0f + 2.0f * k, 0.0f, 10.0f + 0.1f * (kQuads - k)}, {1.6f, 1.6f, 1.0f}, glm::vec4(1));
        item.shader = render::ShaderKind::TransparentDiffuse;
        item.texture = halves;
        item.uvScroll = {k % 2 ? 0.5f : 0.0f, 0.0f}; // half the texture by now: the halves swap
        frame.items.push_back(item);
    }
    const render::TextureData image = Shoot(frame, "slides");
    auto redOn = [&](int k, float side) {
        const glm::vec3 at(-7.0f + 2.0f * k + side * 0.4f, 0.0f, 10.0f + 0.1f * (kQuads - k));
        const glm::ivec2 p = ToScreen(frame, at, image.width, image.height);
        const glm::ivec3 c = Pixel(image, p.x, p.y);
        EXPECT_TRUE(c.r > c.b + 60 || c.b > c.r + 60) << "quad " << k << " is drawn in its texture's colours";
        return c.r > c.b;
    };
    const bool leftRed = redOn(0, -1.0f);
    for (int k = 0; k < kQuads; ++k) {
        const bool slid = k % 2 == 1;
        EXPECT_EQ(redOn(k, -1.0f), leftRed != slid) << "quad " << k;
        EXPECT_EQ(redOn(k, 1.0f), leftRed == slid) << "quad " << k;
    }
}

// Seen from afar, a mipmapped texture shows the mean of its texels: every smaller level is there
// and averaged (a missing level would sample black, a wrong one a single colour). Odd sizes too.
TEST_F(GlRenderTest, MipmappedTexturesSeenFromAfarShowTheirMean) {
    const render::MeshId quad = FacingQuad();
    for (const glm::ivec2 size : {glm::ivec2(64, 64), glm::ivec2(48, 20)}) {
        // A chequer of single red and blue texels.
        render::TextureData t;
        t.width = size.x;
        t.height = size.y;
        t.mipmaps = true;
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                const bool red = (x + y) % 2 == 0;
                t.pixels.insert(t.pixels.end(), {uint8_t(red ? 255 : 0), 0, uint8_t(red ? 0 : 255), 255});
            }
        render::FrameData frame;
        frame.camera.view = render::LookAtView({0, 0, 0}, {0, 0, 1});
        render::DrawItem item = Item(quad, {0, 0, 40}, {6, 6, 1}, glm::vec4(1));
        item.shader = render::ShaderKind::UnlitTexture;
        item.texture = render::RegisterTexture(std::move(t));
        frame.items.push_back(item);
        const render::TextureData image = Shoot(frame, "mips");
        const glm::ivec3 c = Pixel(image, image.width / 2, image.height / 2);
        EXPECT_GT(c.r, 80) << size.x << "x" << size.y;
        EXPECT_GT(c.b, 80) << size.x << "x" << size.y;
        EXPECT_LT(std::abs(c.r - c.b), 40) << size.x << "x" << size.y;
        EXPECT_LT(c.g, 30) << size.x << "x" << size.y;
    }
}

// Untextured things a few pixels across are drawn as their stand-in boxes, in their colour.
TEST_F(GlRenderTest, TinyThingsAreDrawnAsTheirStandIns) {
    static const render::MeshId ball = render::RegisterMesh(render::MakeSphere());
    static const render::TextureId chequer = render::RegisterTexture({2, 2, 1, {0, 255, 255, 0}});
    const glm::vec4 red(1, 0, 0, 1);
    struct Case {
        float distance, size;
        render::TextureId texture;
        int standIns;
    };
    for (const Case& c : {Case{60.0f, 2.5f, 0, 1}, Case{15.0f, 2.5f, 0, 0}, Case{60.0f, 2.5f, chequer, 0}}) {
        render::FrameData frame;
        frame.camera.view = render::LookAtView({0, 0, 0}, {0, 0, 1});
        render::DrawItem item = Item(ball, {0, 0, c.distance}, glm::vec3(c.size), red);
        item.texture = c.texture;
        frame.items.push_back(item);
        const render::TextureData image = Shoot(frame, "stand_in");
        EXPECT_EQ(backend_->LastFrameStats().standIns, c.standIns) << c.distance << " " << c.texture;
        if (c.texture == 0) {
            const glm::ivec3 centre = Pixel(image, image.width / 2, image.height / 2);
            EXPECT_GT(centre.r, centre.g + 60) << c.distance;
        }
    }
}

// A floor that says it covers its footprint cuts the planes below it to what lies around it: seen
// from above it, inside its rectangle or beside it, and turned so that its bounds are larger than
// it, the lower plane still shows wherever the floor does not.
TEST_F(GlRenderTest, PlanesBelowAFloorShowWhereverTheFloorDoesNot) {
    static const render::MeshId plane = render::RegisterMesh(render::MakePlane());
    static const render::MeshId floor = [] {
        render::MeshData m = render::MakeBox();
        m.coversFootprint = true;
        return render::RegisterMesh(std::move(m));
    }();
    const glm::vec4 red(1, 0, 0, 1), green(0, 1, 0, 1);
    struct Case {
        const char* name;
        float turn;          // of the floor, degrees about y
        glm::vec3 eye, target;
        glm::vec3 green, red; // a place that must show the floor, one that must show the plane
    };
    const Case cases[] = {
        {"from above it", 0.0f, {0, 200, -20}, {0, 0, 0}, {0, 1, 0}, {140, -0.5f, 0}},
        {"from beside it", 0.0f, {0, 40, -200}, {0, 0, 0}, {0, 1, 0}, {0, -0.5f, -130}},
        {"turned", 45.0f, {0, 300, -1}, {0, 0, 0}, {0, 1, 0}, {120, -0.5f, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        render::FrameData frame;
        frame.camera.position = c.eye;
        frame.camera.view = render::LookAtView(c.eye, c.target);
        frame.items.push_back(Item(plane, {0, -0.5f, 0}, {600, 1, 600}, red));
        render::DrawItem f = Item(floor, {0, 0.5f, 0}, {200, 1, 200}, green); // from 0 to 1 high; big enough to be a backdrop
        f.world = glm::rotate(glm::mat4(1.0f), glm::radians(c.turn), glm::vec3(0, 1, 0)) * f.world;
        f.castShadow = false;
        frame.items.push_back(f);
        const render::TextureData image = Shoot(frame, "floor_cover");
        const glm::ivec2 g = ToScreen(frame, c.green, image.width, image.height);
        const glm::ivec2 r = ToScreen(frame, c.red, image.width, image.height);
        const glm::ivec3 onFloor = Pixel(image, g.x, g.y), onPlane = Pixel(image, r.x, r.y);
        EXPECT_GT(onFloor.g, onFloor.r + 60) << g.x << "," << g.y;
        EXPECT_GT(onPlane.r, onPlane.g + 60) << r.x << "," << r.y;
    }
}

// Put off to the next frame, the window still gets every frame whole and in order: `show` comes
// once the window holds the last frame, never before the first one is out, and a capture in
// between is of the frame it is asked for.
TEST_F(GlRenderTest, OutputPutOffToTheNextFrameShowsEachFrameWholeAndInOrder) {
    glr::RendererSettings settings;
    settings.renderScale = 0.5f;
    settings.presentNextFrame = true;
    glr::GlRenderer renderer;
    std::string error;
    ASSERT_TRUE(renderer.Init(settings, &error)) << error;
    auto windowPixel = [](int x, int y) {
        uint8_t p[4] = {};
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return glm::ivec3(p[0], p[1], p[2]);
    };
    const render::FrameData first = FogUnderHalfPanel({1, 0, 0}, {0, 1, 0, 1}), second = FogUnderHalfPanel({0, 0, 1}, {1, 1, 0, 1});
    std::vector<std::pair<glm::ivec3, glm::ivec3>> shown; // panel, scene
    auto show = [&] { shown.emplace_back(windowPixel(40, 90), windowPixel(280, 90)); };
    renderer.Render(first, 320, 180, show);
    EXPECT_TRUE(shown.empty()) << "nothing is out before the first frame's output is drawn";
    render::TextureData captured;
    ASSERT_TRUE(renderer.Capture(second, 320, 180, captured));
    EXPECT_EQ(glm::ivec3(captured.pixels[4 * (90 * 320 + 280)], captured.pixels[4 * (90 * 320 + 280) + 1],
                         captured.pixels[4 * (90 * 320 + 280) + 2]),
              glm::ivec3(0, 0, 255));
    renderer.Render(first, 320, 180, show);
    renderer.Render(second, 320, 180, show);
    ASSERT_EQ(shown.size(), 2u);
    for (const auto& [panel, scene] : shown) {
        EXPECT_EQ(panel, glm::ivec3(0, 255, 0)) << "the first frame's panel";
        EXPECT_EQ(scene, glm::ivec3(255, 0, 0)) << "over the first frame's scene";
    }
    renderer.Shutdown();
}

// A frame said to show the scene of the last one gets the scene image drawn for that one, under
// its own UI, unless a texture changed, a capture drew something else into it or the size changed.
// (Each frame here is said to be the same whatever it shows, to see which image comes out.)
TEST_F(GlRenderTest, AStillSceneIsShownAgainUntilATextureOrTheImageChanges) {
    glr::RendererSettings settings;
    settings.renderScale = 0.5f;
    glr::GlRenderer renderer;
    std::string error;
    ASSERT_TRUE(renderer.Init(settings, &error)) << error;
    glm::ivec3 panel{0}, scene{0};
    auto show = [&] {
        uint8_t p[8] = {};
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glReadPixels(20, 45, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        glReadPixels(110, 45, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p + 4);
        panel = {p[0], p[1], p[2]};
        scene = {p[4], p[5], p[6]};
    };
    const glm::ivec3 red(255, 0, 0), blue(0, 0, 255);
    const render::FrameData redGreen = FogUnderHalfPanel({1, 0, 0}, {0, 1, 0, 1}), blueYellow = FogUnderHalfPanel({0, 0, 1}, {1, 1, 0, 1});
    renderer.Render(redGreen, 160, 90, show);
    renderer.Render(blueYellow, 160, 90, show, true);
    EXPECT_TRUE(renderer.LastStats().sceneKept);
    EXPECT_EQ(scene, red) << "the kept scene image";
    EXPECT_EQ(panel, glm::ivec3(255, 255, 0)) << "under this frame's UI";

    render::TextureData t;
    t.width = t.height = 1;
    t.pixels = {1, 2, 3, 255};
    render::UpdateTexture(render::RegisterTexture(t), t);
    renderer.Render(blueYellow, 160, 90, show, true);
    EXPECT_FALSE(renderer.LastStats().sceneKept);
    EXPECT_EQ(scene, blue) << "a texture changed: drawn again";

    render::TextureData captured;
    ASSERT_TRUE(renderer.Capture(redGreen, 160, 90, captured));
    renderer.Render(blueYellow, 160, 90, show, true);
    EXPECT_EQ(scene, blue) << "the capture drew another scene into the image";
    renderer.Render(redGreen, 120, 90, show, true);
    EXPECT_EQ(scene, red) << "another size";
    renderer.Render(blueYellow, 120, 90, show, false);
    EXPECT_EQ(scene, blue) << "not said to be the same";
    renderer.Shutdown();
}

TEST_F(GlRenderTest, SurvivesEmptyBrokenAndTinyFrames) {
    static const render::MeshId box = render::RegisterMesh(render::MakeBox());
    render::FrameData broken;
    broken.items.push_back(Item(999999, {0, 0, 5}, {1, 1, 1}, glm::vec4(1))); // no such mesh
    render::DrawItem textured = Item(box, {0, 0, 5}, {1, 1, 1}, glm::vec4(1));
    textured.texture = 777777; // no such texture: drawn white
    broken.items.push_back(textured);
    render::DrawItem nan = Item(box, {0, 0, 5}, {1, 1, 1}, glm::vec4(1));
    nan.world[3][0] = NAN;
    broken.items.push_back(nan);
    broken.particles.push_back(render::ParticleBatch{{render::Particle{{0, 0, 5}, NAN, 0, glm::vec4(1)}}});
    broken.particles.push_back(render::ParticleBatch{});
    render::UIBatch partial;
    partial.vertices.resize(4); // one triangle and a stray vertex
    partial.texture = 888888;
    broken.ui.push_back(partial);
    broken.canvasSize = {0, 0};
    broken.camera.fovYDegrees = -5;
    broken.camera.nearPlane = 0;
    broken.camera.view = glm::mat4(0.0f);

    backend_->Present(render::FrameData{});
    backend_->Present(broken);
    backend_->SetWindowSize(1, 1);
    InputState input;
    backend_->PollInput(input);
    const render::TextureData tiny = Shoot(render::FrameData{}, "tiny");
    EXPECT_GE(tiny.width, 1);
    backend_->Present(broken);
    backend_->SetWindowSize(320, 180);
    backend_->PollInput(input);
    EXPECT_EQ(input.windowSize, glm::vec2(320, 180));
    const render::TextureData back = Shoot(render::FrameData{}, "resized");
    EXPECT_EQ(back.width, 320);
}

}  // namespace

#endif  // TORNADO_HAVE_SDL
