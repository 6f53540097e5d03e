// The window draws what the runtime holds: a lit scene, a particle funnel and a canvas with
// Chinese text, a filled image and a button. Needs a display (Xvfb in CI); skipped without one.
#include <gtest/gtest.h>
#include <cstdio>
#include <filesystem>
#include "platform/Runtime.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "tests/TestWindow.h"
#include "platform/engine/Engine.h"
#include "platform/render/Components.h"
#include "platform/render/Meshes.h"
#include "platform/render/Textures.h"
#include "platform/ui/UI.h"

namespace {
// Makes a UI object under the parent, on the same layer number as the canvas. Position and size
// are in canvas units, the position measured from the middle with y up: the label at y 350, 160
// high, covers 110..270 counted down from the top of a canvas 1080 high.
GameObject* UiObject(const char* name, Transform* parent, Vector2 pos, Vector2 size) {
    GameObject* go = GameObject::Create(name, parent);
    go->layer = 5;
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return go;
}

struct Pixel {
    int r, g, b;
};
// Reads the first three channels of a pixel stored row by row, top row first. It checks no bounds
// and needs an image of at least three channels, so callers keep x and y inside the size asserted
// after loading.
Pixel At(const render::TextureData& img, int x, int y) {
    const uint8_t* p = &img.pixels[(static_cast<size_t>(y) * img.width + x) * img.channels];
    return {p[0], p[1], p[2]};
}
} // namespace

TEST(PresentationTest, WindowShowsLitSceneParticlesAndCanvas) {
    std::string error;
    auto backend = MakeTestWindow(error, 640, 360);
    // Has to come before the backend is moved into the engine: without a window the pointer is
    // null and the test ends here as skipped, with the reason.
    if (!backend) GTEST_SKIP() << "no window: " << error;
    Engine engine(std::move(backend), 1);
    InstallPresentation(engine);

    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    cam->transform->SetPosition({0, 40, -45});
    cam->transform->LookAt({0, 0, 10});

    render::MeshId box = render::RegisterMesh(render::MakeBox());
    render::MeshId plane = render::RegisterMesh(render::MakePlane());
    GameObject* ground = GameObject::Create("Ground");
    auto* gr = ground->AddComponent<MeshRenderer>();
    gr->mesh = plane;
    gr->materials[0].color = Color(0.45f, 0.75f, 0.35f, 1);
    ground->transform->SetLocalScale({400, 1, 224});
    for (int i = 0; i < 300; i++) {
        GameObject* b = GameObject::Create("Box");
        auto* r = b->AddComponent<MeshRenderer>();
        r->mesh = box;
        r->materials[0].color = Color(0.3f + 0.002f * i, 0.4f, 0.9f - 0.002f * i, 1);
        // Heights run from 1 to 7. The box mesh is centred on its origin, so lifting it by h / 2
        // puts its underside on the ground at y 0. The grid has 20 columns, x -60 to 54, and 15
        // rows, z -10 to 74.
        float h = 1.0f + (i % 7);
        b->transform->SetLocalScale({2, h, 2});
        b->transform->SetPosition({-60.0f + (i % 20) * 6.0f, h / 2, -10.0f + (i / 20) * 6.0f});
    }
    GameObject* funnel = GameObject::Create("Funnel");
    auto* ps = funnel->AddComponent<ParticleSystem>();
    ps->main.startSize = MinMaxCurve::Between(1.0f, 2.5f);
    ps->main.startSpeed = 4.0f;
    ps->main.startColor = Color(0.85f, 0.85f, 0.9f, 0.8f);
    ps->emission.rateOverTime = 200;
    ps->orbitalSpeed = 360;
    ps->radialSpeed = 0.8f;
    funnel->transform->SetPosition({0, 0, 0});

    GameObject* canvas = GameObject::Create("Canvas");
    canvas->layer = 5;
    canvas->AddComponent<Canvas>();
    auto* crt = canvas->AddComponent<RectTransform>();
    // Three times the 640 x 360 window on both axes, so canvas coordinates divided by 3 give the
    // screen pixels sampled below.
    crt->SetSizeDelta({1920, 1080});
    GameObject* label = UiObject("Label", canvas->transform, {0, 350}, {1200, 160});
    auto* text = label->AddComponent<Text>();
    text->text = "龙卷风大作战";
    text->fontSize = 120;
    text->color = Color(1.0f, 0.85f, 0.0f, 1.0f);
    text->outline = false;
    GameObject* bar = UiObject("Bar", canvas->transform, {0, -300}, {600, 100});
    auto* img = bar->AddComponent<Image>();
    img->color = Color(1, 0, 0, 1);
    img->type = Image::Type::Filled;
    img->fillMethod = Image::FillMethod::Horizontal;
    img->SetFillAmount(0.5f);
    GameObject* btnGo = UiObject("Button", canvas->transform, {700, -380}, {300, 140});
    auto* btnImg = btnGo->AddComponent<Image>();
    btnImg->color = Color(0.1f, 0.8f, 0.2f, 1);
    auto* btn = btnGo->AddComponent<Button>();
    btn->targetGraphic = btnImg;

    // Several frames, so that the funnel has had time to emit before the picture is taken.
    engine.Frames(30);
    std::string file = (std::filesystem::temp_directory_path() / "tornado-presentation.png").string();
    ASSERT_TRUE(engine.backend().Screenshot(file, error)) << error;
    render::TextureData shot;
    ASSERT_TRUE(render::LoadPng(file, shot, &error)) << error;
    // The loops below use fixed pixel coordinates, so another size would read the wrong places or
    // run past the pixels.
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 360);

    // Not blank: the picture has many distinct colours.
    long long sum = 0, sq = 0, n = 0;
    // A sample of 160 x 90 points. The variance of their brightness is the mean of the squares
    // less the square of the mean: 0 for one flat colour, and 400 means a spread of about 20 on a
    // scale of 0 to 765.
    for (int y = 0; y < shot.height; y += 4)
        for (int x = 0; x < shot.width; x += 4) {
            Pixel p = At(shot, x, y);
            int v = p.r + p.g + p.b;
            sum += v;
            sq += static_cast<long long>(v) * v;
            n++;
        }
    double mean = static_cast<double>(sum) / n;
    EXPECT_GT(static_cast<double>(sq) / n - mean * mean, 400.0);

    // The text: yellow pixels in its rectangle (canvas 360..1560 x 110..270, a third of that on screen).
    int yellow = 0;
    for (int y = 37; y < 90; y++)
        for (int x = 120; x < 520; x++) {
            Pixel p = At(shot, x, y);
            // The text colour is about (255, 217, 0); the looser limits also take in edge pixels
            // partly blended with what lies behind.
            if (p.r > 200 && p.g > 150 && p.b < 110) yellow++;
        }
    EXPECT_GT(yellow, 300);

    // The bar: filled over its left half (canvas x 660..960), not over its right half.
    auto red = [&](int x, int y) {
        Pixel p = At(shot, x, y);
        return p.r > 180 && p.g < 90 && p.b < 90;
    };
    // On screen the bar spans x 220..420 and y 263..297, its middle at x 320. The samples stay 6
    // pixels clear of the ends and the middle, so blended edges don't count. Each half has 44 x 12
    // = 528 samples: more than 400 must be red on the left, fewer than 20 on the right.
    int leftRed = 0, rightRed = 0;
    for (int y = 268; y < 292; y += 2) {
        for (int x = 226; x < 314; x += 2) leftRed += red(x, y);
        for (int x = 326; x < 414; x += 2) rightRed += red(x, y);
    }
    EXPECT_GT(leftRed, 400);
    EXPECT_LT(rightRed, 20);
    std::remove(file.c_str());
}
