// What the map's decor floor costs to draw: map 1's ground with its roads, lane marks, pavements
// and blocks, seen from the match camera of level 1 (19 above the player) and level 5 (40 above).
//
//   xvfb-run -a -s "-screen 0 1280x720x24" build/bin/tornado-bench --benchmark_filter=DecorFloor
//
// DecorFloor/<what>/<level>: what 0 draws the ground plane alone, 1 the ground plane and the decor
// boxes merged whole (every face of every box: how the floor was once built), 2 the floor the game
// builds, its ground in it (content/DecorFloor.h). Median and p99 of the frames, at the device's
// render scale, Mesa's software renderer with LP_NUM_THREADS=2 unless the environment says
// otherwise; "triangles" those of the decor's mesh.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>
#include <glm/gtc/matrix_transform.hpp>
#include "content/DecorFloor.h"
#include "content/MapLoader.h"
#include "content/Models.h"
#include "platform/render/Frustum.h"
#include "platform/render/Meshes.h"

#ifdef TORNADO_HAVE_SDL
#include "bench/BenchWindow.h"

namespace {

render::MeshId WholeBoxes(const std::vector<maps::DecorBox>& decor) {
    const render::MeshData box = render::MakeBox();
    std::vector<render::MeshPart> parts;
    for (const maps::DecorBox& d : decor)
        parts.push_back(render::MeshPart{box,
                                         glm::translate(glm::mat4(1.0f), d.pos) *
                                             glm::rotate(glm::mat4(1.0f), glm::radians(d.rotY), glm::vec3(0, 1, 0)) *
                                             glm::scale(glm::mat4(1.0f), d.size),
                                         d.color});
    return render::RegisterMesh(render::MakeMerged(parts));
}

void BM_DecorFloor(benchmark::State& state) {
    static const maps::MapData map = maps::LoadMap(1);
    static const render::MeshId boxes = WholeBoxes(map.decor);
    static const render::MeshId floor =
        render::RegisterMesh(maps::FloorMesh(map.decor, maps::Ground{{-200.0f, -112.0f}, {200.0f, 112.0f}, map.ground}));
    render::FrameData frame;
    render::DrawItem ground;
    ground.mesh = models::UnitPlaneMesh();
    ground.world = glm::scale(glm::mat4(1.0f), glm::vec3(400.0f, 1.0f, 224.0f));
    ground.color = map.ground;  // as the map's ground was once drawn: a plane under the decor
    ground.castShadow = false;
    if (state.range(0) != 2) frame.items.push_back(ground);
    if (state.range(0) != 0) {
        render::DrawItem decor;
        decor.mesh = state.range(0) == 1 ? boxes : floor;
        decor.castShadow = false;
        frame.items.push_back(decor);
    }
    // Where the match camera stands behind a player in the middle of the map, looking down 57 degrees.
    const bool high = state.range(1) == 5;
    frame.camera.position = high ? glm::vec3(28.4f, 40.0f, -73.9f) : glm::vec3(8.2f, 19.0f, -43.3f);
    frame.camera.view = render::LookAtView(frame.camera.position, frame.camera.position + glm::vec3(0.0f, -0.839f, 0.545f));

    std::unique_ptr<SdlBackend> backend = bench::OpenWindow(state);
    if (!backend) return;
    InputState input;
    for (int i = 0; i < 5; ++i) { // uploads and warm-up
        backend->PollInput(input);
        backend->Present(frame);
    }
    std::vector<double> ms;
    for (auto _ : state) {
        input.BeginFrame();
        backend->PollInput(input);
        const auto start = std::chrono::steady_clock::now();
        backend->Present(frame);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        state.SetIterationTime(ms.back() / 1000.0);
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    }
    const render::MeshData* mesh = render::GetMesh(frame.items.back().mesh);
    state.counters["triangles"] = state.range(0) != 0 && mesh ? static_cast<double>(mesh->indices.size() / 3) : 0.0;
}
BENCHMARK(BM_DecorFloor)
    ->ArgsProduct({{0, 1, 2}, {1, 5}})
    ->Iterations(300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
#endif  // TORNADO_HAVE_SDL
