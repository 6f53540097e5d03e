// Frame time of the GL renderer on a match-sized stress scene: 3,000 static objects of every size
// class over the 400 x 224 map, seen from the match camera, 10 tornado-like particle systems of
// 300 particles, and a HUD of 60 quads plus 400 glyphs.
//
//   xvfb-run -a -s "-screen 0 1280x720x24" build/bin/tornado-bench --benchmark_filter=Render
//
// Runs under Mesa's software renderer with LP_NUM_THREADS=2 unless the environment says otherwise.
// The 3D scene is drawn at the device's render scale (half size under llvmpipe) unless
// TORNADO_RENDER_SCALE says otherwise (1 = full resolution); the UI is always full size.
// Counters: median_ms and p99_ms of the frames, draw_calls, drawn_items and scene_height (the
// rows the 3D scene was drawn at) per frame. The
// reference benchmark draws the same 3,000 objects as plain boxes in one instanced draw with
// nothing culled: what the machine does without culling and batching. Set
// TORNADO_BENCH_SCREENSHOT=folder to keep pictures. Without a display the benchmarks report an
// error line and the run still succeeds.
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
#include "bench/BenchWindow.h"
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

render::FrameData StressScene() {
    static const CityMeshes meshes;
    std::mt19937 rng(20240601);
    auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    const glm::vec4 palette[] = {{1.0f, 0.45f, 0.4f, 1},  {1.0f, 0.8f, 0.3f, 1},  {0.45f, 0.75f, 1.0f, 1},
                                 {0.6f, 0.9f, 0.5f, 1},   {1.0f, 0.6f, 0.85f, 1}, {0.95f, 0.95f, 0.9f, 1},
                                 {0.7f, 0.55f, 1.0f, 1},  {1.0f, 0.65f, 0.35f, 1}};
    render::FrameData frame;
    // The match camera: 30 above and 18 behind the player (on a crossing), looking down at 59 degrees.
    const glm::vec3 player(0.0f, 0.0f, -12.0f);
    frame.camera.position = player + glm::vec3(0.0f, 30.0f, -18.0f);
    frame.camera.view = render::LookAtView(frame.camera.position, player);
    frame.camera.fovYDegrees = 60.0f;

    auto add = [&](render::MeshId mesh, glm::mat4 world, glm::vec4 color, bool shadow = true) {
        render::DrawItem item;
        item.mesh = mesh;
        item.world = world;
        item.color = color;
        item.castShadow = shadow;
        frame.items.push_back(item);
    };
    add(meshes.ground, Place({0, 0, 0}, {440, 1, 264}), {0.55f, 0.85f, 0.4f, 1}, false);

    // Blocks of 25 x 25 between 6-wide streets; four lots per block. 16 x 9 blocks = 576 lots.
    const float block = 25.0f, street = 6.0f;
    const glm::vec4 asphalt(0.42f, 0.44f, 0.5f, 1);
    for (int i = 0; i <= 16; ++i) add(meshes.road, Place({-200.0f + i * block, 0.01f, 0}, {street, 0.02f, 224}), asphalt, false);
    for (int j = 0; j <= 9; ++j) add(meshes.road, Place({0, 0.01f, -112.0f + j * block}, {400, 0.02f, street}), asphalt, false);
    const float lot = (block - street) / 2.0f;
    for (int i = 0; i < 16; ++i) {
        for (int j = 0; j < 9; ++j) {
            const glm::vec2 corner(-200.0f + i * block + street / 2, -112.0f + j * block + street / 2);
            // Taller buildings towards the middle of the map, houses at the edges.
            const float centre = 0.6f * (1.0f - std::min(1.0f, glm::length(glm::vec2(corner.x / 200.0f, corner.y / 112.0f))));
            for (int k = 0; k < 4; ++k) {
                const glm::vec3 at(corner.x + lot * (0.5f + static_cast<float>(k % 2)), 0.0f,
                                   corner.y + lot * (0.5f + static_cast<float>(k / 2)));
                const float roll = uniform(0, 1) + centre * 0.5f;
                const float foot = uniform(0.6f, 0.85f) * lot;
                const float yaw = static_cast<float>(pick(4)) * 1.5707963f;
                if (roll < 0.8f)
                    add(meshes.house, Place(at, {foot, uniform(4, 7), foot * uniform(0.8f, 1.0f)}, yaw), palette[pick(8)]);
                else if (roll < 1.12f)
                    add(meshes.tower, Place(at, {foot, uniform(12, 24), foot}, yaw), palette[pick(8)]);
                else
                    add(meshes.skyscraper, Place(at, {foot, uniform(26, 40), foot}, yaw), palette[2 + pick(2) * 3]);
            }
        }
    }
    // Street life: 600 cars on the streets, 600 trees and 1,100 people on the pavements, 114 props.
    auto onStreet = [&](float side) {
        const bool alongX = pick(2) == 0;
        const float line = alongX ? -112.0f + pick(10) * block : -200.0f + pick(17) * block;
        const float along = alongX ? uniform(-198, 198) : uniform(-110, 110);
        return alongX ? glm::vec3(along, 0, line + side) : glm::vec3(line + side, 0, along);
    };
    for (int i = 0; i < 600; ++i) add(meshes.car, Place(onStreet(uniform(-1.5f, 1.5f)), glm::vec3(1), 0), palette[pick(8)]);
    for (int i = 0; i < 600; ++i) {
        const float s = uniform(0.9f, 1.5f);
        add(meshes.tree, Place(onStreet(pick(2) ? 3.6f : -3.6f), glm::vec3(s)), {0.35f + uniform(0, 0.2f), 0.75f, 0.3f, 1});
    }
    for (int i = 0; i < 1100; ++i) add(meshes.person, Place(onStreet(pick(2) ? 2.8f : -2.8f), glm::vec3(uniform(1.6f, 1.9f))), palette[pick(8)]);
    for (int i = 0; i < 114; ++i)
        add(meshes.road, Place(onStreet(pick(2) ? 3.2f : -3.2f) + glm::vec3(0, 0.4f, 0), {0.6f, 0.8f, 0.6f}), palette[pick(8)]);

    // Ten tornado funnels around the player, sized like the game's own: particles of 0.5 to 1.9
    // spiralling up a funnel 4.5 high that widens from 0.3 to 1.8.
    for (int t = 0; t < 10; ++t) {
        render::ParticleBatch batch;
        batch.blend = t % 4 == 3 ? render::BlendMode::Additive : render::BlendMode::Alpha;
        const glm::vec3 base = player + glm::vec3(uniform(-30, 30), 0.0f, uniform(-10, 35));
        const glm::vec4 tint = t == 0 ? glm::vec4(0.85f, 0.9f, 1.0f, 0.6f)
                                      : glm::vec4(palette[t % 8].r, palette[t % 8].g, palette[t % 8].b, 0.55f);
        for (int i = 0; i < 300; ++i) {
            const float h = uniform(0.0f, 1.0f);
            const float angle = uniform(0.0f, 6.2831853f);
            const float radius = 0.3f + 1.5f * h;
            render::Particle p;
            p.position = base + glm::vec3(std::cos(angle) * radius, 0.2f + h * 4.5f, std::sin(angle) * radius);
            p.size = 0.5f + 1.4f * h;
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

// The reference the stress scene is measured against: every object of the stress scene as a
// plain box in one instanced draw, nothing culled, no shadows, particles, sky effects or UI.
render::FrameData PlainBoxes(const render::FrameData& stress) {
    static const render::MeshId box = render::RegisterMesh(render::MakeBox());
    render::FrameData frame;
    frame.camera = stress.camera;
    for (const render::DrawItem& item : stress.items) {
        render::DrawItem b = item;
        b.mesh = box;
        b.castShadow = false;
        frame.items.push_back(b);
    }
    return frame;
}

#ifdef TORNADO_HAVE_SDL

// Draws `frame` for every iteration and reports the median and 99th percentile frame times and
// the draw calls of a frame.
void RunFrames(benchmark::State& state, SdlBackendOptions options, const render::FrameData& frame, const char* shot) {
    std::unique_ptr<SdlBackend> backend = bench::OpenWindow(state, options);
    if (!backend) return;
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
    state.counters["drawn_items"] = backend->LastFrameStats().visibleItems;
    state.counters["scene_height"] = backend->LastFrameStats().sceneHeight;
    if (const char* dir = std::getenv("TORNADO_BENCH_SCREENSHOT"); dir && *dir) {
        std::string error;
        if (!backend->Screenshot(std::string(dir) + "/" + shot + ".png", error)) state.SkipWithError(error.c_str());
    }
}

// The argument switches the blob shadows on (1) or off (0).
void BM_RenderStressScene(benchmark::State& state) {
    static const render::FrameData frame = StressScene();
    SdlBackendOptions options;
    options.shadows = state.range(0) != 0;
    RunFrames(state, options, frame, options.shadows ? "stress" : "stress_noshadow");
}
BENCHMARK(BM_RenderStressScene)->Arg(1)->Arg(0)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RenderPlainBoxesReference(benchmark::State& state) {
    static const render::FrameData frame = PlainBoxes(StressScene());
    SdlBackendOptions options;
    options.shadows = false;
    options.frustumCulling = false;
    RunFrames(state, options, frame, "plain_boxes");
}
BENCHMARK(BM_RenderPlainBoxesReference)->Iterations(100)->UseManualTime()->Unit(benchmark::kMillisecond);

#endif  // TORNADO_HAVE_SDL

}  // namespace
