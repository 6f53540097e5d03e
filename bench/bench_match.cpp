// A whole three-minute match headless: every frame, every physics step, every behaviour, with
// the nine rivals roaming. Reported in CPU time; the counter "x_realtime" says how many times
// faster than real time the match ran.
#include <benchmark/benchmark.h>
#include "content/Content.h"
#include "platform/Runtime.h"
#include "platform/engine/Engine.h"
#include "platform/core/Scenes.h"
#include "platform/device/Device.h"
#include "platform/device/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "state/AllManager.h"

namespace {
void BM_FullMatchHeadless(benchmark::State& state) {
    Debug::SetEcho(false);
    Device::SetPersistentDataPath("/tmp/tornado-bench-data");
    const int frames = 180 * 60 + 60;
    for (auto _ : state) {
        state.PauseTiming();
        AllManager::ResetToDefaults();
        AllManager::mapId = static_cast<int>(state.range(0));
        auto engine = std::make_unique<Engine>(MakeNullBackend(), 7);
        InstallPresentation(*engine);
        RegisterContent(*engine);
        engine->scenes().LoadNow("MainScene");
        state.ResumeTiming();
        engine->Frames(frames);
        state.PauseTiming();
        Debug::TakeLines();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["match_seconds"] = 181;
}
BENCHMARK(BM_FullMatchHeadless)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();

// One physics step of the real match scene (after a few seconds of play, rivals moving).
void BM_MatchPhysicsStep(benchmark::State& state) {
    Debug::SetEcho(false);
    Device::SetPersistentDataPath("/tmp/tornado-bench-data");
    AllManager::ResetToDefaults();
    Engine engine(MakeNullBackend(), 7);
    InstallPresentation(engine);
    RegisterContent(engine);
    engine.scenes().LoadNow("MainScene");
    engine.Frames(300);
    for (auto _ : state) {
        engine.physics().Step([](Collider&, Collider&, bool) {});
    }
    state.counters["colliders"] = static_cast<double>(engine.physics().colliderCount());
    Debug::TakeLines();
}
BENCHMARK(BM_MatchPhysicsStep)->Unit(benchmark::kMicrosecond);
} // namespace

#if TORNADO_HAVE_SDL
#include <algorithm>
#include <chrono>
#include <vector>
#include "platform/backend/sdl/SdlBackend.h"

namespace {
// Frame time of the real match scene in a 1280x720 window (Mesa's software renderer under Xvfb
// in CI, two rendering threads as on a two-core machine). Reports the median and 99th percentile.
void BM_MatchFrameWindowed(benchmark::State& state) {
    setenv("LP_NUM_THREADS", "2", 0);
    Debug::SetEcho(false);
    Device::SetPersistentDataPath("/tmp/tornado-bench-data");
    AllManager::ResetToDefaults();
    SdlBackendOptions opt;
    opt.width = 1280;
    opt.height = 720;
    opt.hidden = true;
    opt.audio = false;
    opt.vsync = false;
    std::string error;
    auto backend = MakeSdlBackend(opt, &error);
    if (!backend) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    Engine engine(std::move(backend), 7);
    InstallPresentation(engine);
    RegisterContent(engine);
    engine.scenes().LoadNow("MainScene");
    engine.Frames(120);
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        engine.Frame();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    }
    Debug::TakeLines();
}
BENCHMARK(BM_MatchFrameWindowed)->Unit(benchmark::kMillisecond)->Iterations(300);
} // namespace
#endif
