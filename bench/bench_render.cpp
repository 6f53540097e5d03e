// Frame time of the GL renderer on a match-sized stress scene: 3,000 static objects of every size
// class over the 400 x 224 map, seen from the match camera, 10 tornado-like particle systems of
// 300 particles, and a HUD of 60 quads plus 400 glyphs.
//
//   xvfb-run -a -s "-screen 0 1280x720x24" build/bin/tornado-bench --benchmark_filter=Render
//
// Runs under Mesa's software renderer with LP_NUM_THREADS=2 unless the environment says otherwise.
// Counters: median_ms and p99_ms of the frames, draw_calls per frame. Set
// TORNADO_BENCH_SCREENSHOT=path.png to keep a picture of the scene. Without a display the
// benchmark reports an error line and the run still succeeds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>
#include <glm/gtc/matrix_transform.hpp>
#include "platform/render/Frustum.h"
#include "platform/render/Meshes.h"
#include "platform/render/Textures.h"
#ifdef TORNADO_HAVE_SDL
#include "platform/backend/sdl/SdlBackend.h"
#endif

namespace {

using render::MeshPart;

glm::mat4 Place(glm::vec3 at, glm::vec3 size, float yaw = 0.0f) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), at);
    m = glm::rotate(m, yaw, glm::vec3(0, 1, 0));
    return glm::scale(m, size);
}

// The city's building blocks, each baked into one mesh with its part colours (the item colour
// then tints the whole).
struct CityMeshes {
    render::MeshId ground, road, person, car, tree, house, tower, skyscraper;

    CityMeshes() {
        const glm::vec4 white(1), glass(0.55f, 0.8f, 1.0f, 1), dark(0.25f, 0.25f, 0.3f, 1);
        ground = render::RegisterMesh(render::MakePlane());
        road = render::RegisterMesh(render::MakeBox());
        person = render::RegisterMesh(render::MakeMerged({
            {render::MakeCylinder(8), Place({0, 0.35f, 0}, {0.45f, 0.7f, 0.45f}), white},
            {render::MakeSphere(8, 6), Place({0, 0.85f, 0}, {0.4f, 0.4f, 0.4f}), {1.0f, 0.85f, 0.7f, 1}},
        }));
        car = render::RegisterMesh(render::MakeMerged({
            {render::MakeBox(), Place({0, 0.45f, 0}, {1.8f, 0.6f, 3.6f}), white},
            {render::MakeBox(), Place({0, 1.0f, -0.2f}, {1.5f, 0.55f, 1.8f}), glass},
            {render::MakeCylinder(8), Place({0, 0.3f, 1.1f}, {1.9f, 0.6f, 0.6f}) *
                                          glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 0, 1)), dark},
            {render::MakeCylinder(8), Place({0, 0.3f, -1.1f}, {1.9f, 0.6f, 0.6f}) *
                                          glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 0, 1)), dark},
        }));
        tree = render::RegisterMesh(render::MakeMerged({
            {render::MakeCylinder(6), Place({0, 0.6f, 0}, {0.35f, 1.2f, 0.35f}), {0.55f, 0.35f, 0.2f, 1}},
            {render::MakeSphere(8, 6), Place({0, 1.9f, 0}, {1.8f, 1.8f, 1.8f}), white},
        }));
        house = render::RegisterMesh(render::MakeMerged({
            {render::MakeBox(), Place({0, 0.5f, 0}, {1, 1, 1}), white},
            {render::MakeRoofPrism(), Place({0, 1.25f, 0}, {1.1f, 0.5f, 1.15f}), {0.85f, 0.3f, 0.25f, 1}},
            {render::MakeBox(), Place({0, 0.25f, -0.505f}, {0.22f, 0.5f, 0.02f}), {0.45f, 0.3f, 0.2f, 1}},
        }));
        tower = render::RegisterMesh(render::MakeMerged({
            {render::MakeBox(), Place({0, 0.45f, 0}, {1, 0.9f, 1}), white},
            {render::MakeBox(), Place({0, 0.95f, 0}, {0.7f, 0.1f, 0.7f}), {0.8f, 0.8f, 0.85f, 1}},
        }));
        std::vector<MeshPart> sky = {{render::MakeBox(), Place({0, 0.5f, 0}, {1, 1, 1}), white}};
        for (int band = 1; band < 8; ++band)
            sky.push_back({render::MakeBox(), Place({0, band / 8.0f, 0}, {1.02f, 0.03f, 1.02f}), glass});
        skyscraper = render::RegisterMesh(render::MakeMerged(sky));
    }
};

struct SizeClass {
    render::MeshId CityMeshes::*mesh;
    int count;
    float minSize, maxSize; // footprint
    float minHeight, maxHeight;
};

render::FrameData StressScene() {
    static const CityMeshes meshes;
    std::mt19937 rng(20240601);
    auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    const glm::vec4 palette[] = {{1.0f, 0.45f, 0.4f, 1},  {1.0f, 0.8f, 0.3f, 1},  {0.45f, 0.75f, 1.0f, 1},
                                 {0.6f, 0.9f, 0.5f, 1},   {1.0f, 0.6f, 0.85f, 1}, {0.95f, 0.95f, 0.9f, 1},
                                 {0.7f, 0.55f, 1.0f, 1},  {1.0f, 0.65f, 0.35f, 1}};
    render::FrameData frame;
    // The match camera: 28 above and 17 behind the player, looking down at about 59 degrees.
    const glm::vec3 player(20.0f, 0.0f, -10.0f);
    frame.camera.position = player + glm::vec3(0.0f, 28.0f, -17.0f);
    frame.camera.view = render::LookAtView(frame.camera.position, player);
    frame.camera.fovYDegrees = 60.0f;

    render::DrawItem ground;
    ground.mesh = meshes.ground;
    ground.world = Place({0, 0, 0}, {440, 1, 264});
    ground.color = {0.55f, 0.85f, 0.4f, 1};
    ground.castShadow = false;
    frame.items.push_back(ground);

    const SizeClass classes[] = {
        {&CityMeshes::road, 60, 6, 8, 0.05f, 0.05f},        // road pieces
        {&CityMeshes::person, 1140, 1, 1, 1.6f, 1.9f},      // people and chicks
        {&CityMeshes::car, 500, 1, 1, 1, 1},                // cars
        {&CityMeshes::tree, 500, 0.8f, 1.4f, 0.8f, 1.4f},   // trees
        {&CityMeshes::house, 500, 5, 9, 4, 7},              // houses
        {&CityMeshes::tower, 220, 7, 11, 12, 26},           // towers
        {&CityMeshes::skyscraper, 80, 9, 14, 30, 55},       // skyscrapers
    };
    for (const SizeClass& c : classes) {
        for (int i = 0; i < c.count; ++i) {
            render::DrawItem item;
            item.mesh = meshes.*c.mesh;
            const glm::vec3 at(uniform(-198, 198), 0.0f, uniform(-110, 110));
            const float foot = uniform(c.minSize, c.maxSize);
            const float height = uniform(c.minHeight, c.maxHeight);
            const bool unitMesh = c.mesh != &CityMeshes::person && c.mesh != &CityMeshes::car && c.mesh != &CityMeshes::tree;
            const glm::vec3 size = unitMesh ? glm::vec3(foot, height, foot * uniform(0.7f, 1.3f)) : glm::vec3(foot * height);
            const float yaw = std::floor(uniform(0, 4)) * 1.5707963f;
            item.world = Place(c.mesh == &CityMeshes::road ? glm::vec3(at.x, 0.02f, at.z) : at,
                               c.mesh == &CityMeshes::road ? glm::vec3(foot, 0.05f, 30.0f) : size, yaw);
            item.color = c.mesh == &CityMeshes::road ? glm::vec4(0.45f, 0.47f, 0.52f, 1)
                                                     : palette[std::uniform_int_distribution<int>(0, 7)(rng)];
            item.castShadow = c.mesh != &CityMeshes::road;
            frame.items.push_back(item);
        }
    }

    // Ten tornado funnels around the player, spiralling particles widening with height.
    for (int t = 0; t < 10; ++t) {
        render::ParticleBatch batch;
        batch.blend = t % 4 == 3 ? render::BlendMode::Additive : render::BlendMode::Alpha;
        const glm::vec3 base = player + glm::vec3(uniform(-30, 30), 0.0f, uniform(-12, 30));
        const glm::vec4 tint = t == 0 ? glm::vec4(0.85f, 0.9f, 1.0f, 0.55f) : glm::vec4(palette[t % 8].r, palette[t % 8].g, palette[t % 8].b, 0.5f);
        for (int i = 0; i < 300; ++i) {
            const float h = uniform(0.0f, 1.0f);
            const float angle = uniform(0.0f, 6.2831853f);
            const float radius = 0.6f + 3.5f * h * h;
            render::Particle p;
            p.position = base + glm::vec3(std::cos(angle) * radius, 0.3f + h * 9.0f, std::sin(angle) * radius);
            p.size = 0.8f + 2.2f * h;
            p.rotation = angle;
            p.color = tint;
            batch.particles.push_back(p);
        }
        frame.particles.push_back(batch);
    }

    // HUD: panels, buttons and a joystick (60 quads), then leaderboard and clock texts (400 glyphs).
    auto quad = [](render::UIBatch& b, glm::vec2 at, glm::vec2 size, glm::vec2 uv0, glm::vec2 uv1, glm::vec4 color) {
        const glm::vec2 p[4] = {at, at + glm::vec2(size.x, 0), at + size, at + glm::vec2(0, size.y)};
        const glm::vec2 t[4] = {uv0, {uv1.x, uv0.y}, uv1, {uv0.x, uv1.y}};
        for (int k : {0, 1, 2, 0, 2, 3}) b.vertices.push_back(render::UIVertex{p[k], t[k], color});
    };
    render::UIBatch panels;
    for (int i = 0; i < 10; ++i) quad(panels, {1500, 40.0f + i * 50.0f}, {380, 44}, {0, 0}, {1, 1}, {0, 0, 0, 0.35f});
    for (int i = 0; i < 10; ++i) quad(panels, {1510, 46.0f + i * 50.0f}, {32, 32}, {0, 0}, {1, 1}, palette[i % 8]);
    for (int i = 0; i < 30; ++i) quad(panels, {40.0f + (i % 10) * 60.0f, 40.0f + (i / 10) * 60.0f}, {50, 50}, {0, 0}, {1, 1}, {1, 1, 1, 0.6f});
    for (int i = 0; i < 8; ++i) quad(panels, {1600.0f + (i % 2) * 150.0f, 700.0f + (i / 2) * 80.0f}, {130, 64}, {0, 0}, {1, 1}, {1.0f, 0.75f, 0.2f, 0.9f});
    quad(panels, {120, 740}, {260, 260}, {0, 0}, {1, 1}, {1, 1, 1, 0.25f});
    quad(panels, {200, 820}, {100, 100}, {0, 0}, {1, 1}, {1, 1, 1, 0.7f});
    frame.ui.push_back(panels);

    static const render::TextureId atlas = [] {
        render::TextureData t{512, 512, 1, std::vector<uint8_t>(512 * 512)};
        for (int y = 0; y < 512; ++y)
            for (int x = 0; x < 512; ++x) t.pixels[static_cast<size_t>(y * 512 + x)] = ((x / 3 + y / 5) % 4 == 0) ? 255 : 0;
        return render::RegisterTexture(std::move(t));
    }();
    render::UIBatch glyphs;
    glyphs.texture = atlas;
    glyphs.isFontAtlas = true;
    for (int i = 0; i < 400; ++i) {
        const glm::vec2 at(1560.0f + (i % 12) * 26.0f, 48.0f + (i / 12) * 30.0f);
        const glm::vec2 uv(static_cast<float>(i % 16) / 16.0f, static_cast<float>((i / 16) % 16) / 16.0f);
        quad(glyphs, at, {24, 28}, uv, uv + glm::vec2(1.0f / 16.0f), {1, 1, 1, 1});
    }
    frame.ui.push_back(glyphs);
    return frame;
}

#ifdef TORNADO_HAVE_SDL

void BM_RenderStressScene(benchmark::State& state) {
    setenv("LP_NUM_THREADS", "2", 0);
    SdlBackendOptions options;
    options.width = 1280;
    options.height = 720;
    options.hidden = true;
    options.vsync = false;
    options.audio = false;
    options.shadowMapSize = static_cast<int>(state.range(0));
    std::string error;
    auto backend = MakeSdlBackend(options, &error);
    if (!backend) {
        state.SkipWithError(("skipped, no window: " + error).c_str());
        return;
    }
    const render::FrameData frame = StressScene();
    InputState input;
    for (int i = 0; i < 5; ++i) { // uploads and the first frames' warm-up
        backend->PollInput(input);
        backend->Present(frame);
    }
    std::vector<double> samples;
    for (auto _ : state) {
        input.BeginFrame();
        backend->PollInput(input);
        const auto start = std::chrono::steady_clock::now();
        backend->Present(frame);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        samples.push_back(seconds * 1000.0);
    }
    std::sort(samples.begin(), samples.end());
    if (!samples.empty()) {
        state.counters["median_ms"] = samples[samples.size() / 2];
        state.counters["p99_ms"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
    }
    state.counters["draw_calls"] = backend->LastDrawCalls();
    if (const char* shot = std::getenv("TORNADO_BENCH_SCREENSHOT"); shot && *shot) {
        std::string path = shot;
        if (state.range(0) != 2048) path += "." + std::to_string(state.range(0)) + ".png";
        if (!backend->Screenshot(path, error)) state.SkipWithError(error.c_str());
    }
}
// The argument is the shadow map size (0: no shadows).
BENCHMARK(BM_RenderStressScene)->Arg(2048)->Arg(1024)->Arg(0)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

#endif  // TORNADO_HAVE_SDL

}  // namespace
