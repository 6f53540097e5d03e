// A whole three-minute match headless: every frame, every physics step, every behaviour, with
// the nine rivals roaming. Reported in CPU time; the counter "x_realtime" says how many times
// faster than real time the match ran.
#include <benchmark/benchmark.h>
#include "content/Content.h"
#include "platform/Runtime.h"
#include "platform/core/Engine.h"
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
