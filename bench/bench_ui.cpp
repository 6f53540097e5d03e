// The UI's share of a frame in the real match scene, headless: the layout pass when nothing in
// the UI changed (what the input hook runs every frame), the same pass after one element moved,
// the collector that turns the canvases into the frame's UI batches, and a whole frame for scale.
// In a window (1280x720, Mesa's software renderer with LP_NUM_THREADS=2 unless the environment
// says otherwise; under xvfb-run -a -s "-screen 0 1280x720x24"): UIDrawWindowed presents, in
// turn, the match's UI after ten seconds of play over an empty scene and the empty scene alone;
// ui_ms is the difference of their medians, what drawing the UI costs (draw_calls, ui_batches
// and ui_vertices per frame with the UI).
#include <benchmark/benchmark.h>
#include <memory>
#include "content/Content.h"
#include "platform/Runtime.h"
#include "platform/engine/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scenes.h"
#include "platform/device/Device.h"
#include "platform/device/Log.h"
#include "platform/ui/UI.h"
#include "platform/ui/UISystem.h"
#include "state/AllManager.h"

namespace {

std::unique_ptr<Engine> MatchEngine() {
    Debug::SetEcho(false);
    Device::SetPersistentDataPath("/tmp/tornado-bench-ui");
    AllManager::ResetToDefaults();
    auto engine = std::make_unique<Engine>(MakeNullBackend(), 7);
    InstallPresentation(*engine);
    RegisterContent(*engine);
    engine->scenes().LoadNow("MainScene");
    engine->Frames(120);
    Debug::TakeLines();
    return engine;
}

void CountUI(benchmark::State& state, Engine& engine) {
    int rects = 0, texts = 0;
    engine.world().ForEachObject(
        [&](GameObject* go) {
            rects += go->GetComponent<RectTransform>() ? 1 : 0;
            texts += go->GetComponent<Text>() ? 1 : 0;
            return true;
        },
        true);
    state.counters["rect_transforms"] = rects;
    state.counters["texts"] = texts;
}

// The layout pass with nothing changed since the last one.
void BM_UILayoutIdle(benchmark::State& state) {
    auto engine = MatchEngine();
    for (auto _ : state) UISystem::LayoutNow();
    CountUI(state, *engine);
}
BENCHMARK(BM_UILayoutIdle)->Unit(benchmark::kNanosecond);

// The layout pass after one HUD panel (the time box) moved by its anchored position.
void BM_UILayoutOneChange(benchmark::State& state) {
    auto engine = MatchEngine();
    RectTransform* rt = nullptr;
    engine->world().ForEachObject(
        [&](GameObject* go) {
            if (go->name == "TimeBox") rt = go->GetComponent<RectTransform>();
            return rt == nullptr;
        },
        true);
    if (!rt) {
        state.SkipWithError("no TimeBox");
        return;
    }
    const Vector2 base = rt->anchoredPosition();
    float dx = 0.0f;
    for (auto _ : state) {
        dx = dx > 10.0f ? 0.0f : dx + 1.0f;
        rt->SetAnchoredPosition(base + Vector2(dx, 0.0f));
        UISystem::LayoutNow();
    }
    rt->SetAnchoredPosition(base);
}
BENCHMARK(BM_UILayoutOneChange)->Unit(benchmark::kNanosecond);

// What the collector does each drawn frame (layout, every visible text and image), run headless.
void BM_UICollect(benchmark::State& state) {
    auto engine = MatchEngine();
    render::FrameData frame;
    for (auto _ : state) {
        frame.ui.clear();
        UISystem::Collect(frame);
        benchmark::DoNotOptimize(frame.ui.data());
    }
    state.counters["batches"] = static_cast<double>(frame.ui.size());
}
BENCHMARK(BM_UICollect)->Unit(benchmark::kMicrosecond);

// A whole headless frame of the match, for scale.
void BM_MatchFrameHeadless(benchmark::State& state) {
    auto engine = MatchEngine();
    for (auto _ : state) engine->Frame();
    Debug::TakeLines();
}
BENCHMARK(BM_MatchFrameHeadless)->Unit(benchmark::kMicrosecond);

} // namespace

#if TORNADO_HAVE_SDL
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>
#include "bench/Autopilot.h"
#include "bench/BenchWindow.h"

namespace {

void BM_UIDrawWindowed(benchmark::State& state) {
    std::unique_ptr<SdlBackend> made = bench::OpenWindow(state);
    if (!made) return;
    SdlBackend* window = made.get();
    Debug::SetEcho(false);
    Device::SetPersistentDataPath("/tmp/tornado-bench-ui");
    AllManager::ResetToDefaults();
    auto engine = std::make_unique<Engine>(std::move(made), 7);
    InstallPresentation(*engine);
    RegisterContent(*engine);
    engine->scenes().LoadNow("MainScene");
    bench::Autopilot pilot(*engine);
    for (int f = 0; f < 600; ++f) { // ten seconds of play: pop-ups, labels, the board filled in
        pilot.Steer();
        engine->Frame();
    }
    Debug::TakeLines();
    // Runs of eight frames with the UI and eight without, in turn, so that a slow spell of the
    // machine weighs on both alike; the first two of a run are not counted (a frame's drawing
    // finishes while the next is presented).
    render::FrameData frame, bare;
    std::vector<double> with, without;
    int n = 0;
    for (auto _ : state) {
        const bool withUi = (n / 8) % 2 == 0;
        const bool counted = n % 8 >= 2;
        ++n;
        frame.ui.clear();
        {
            const World::Running running(engine->world());
            UISystem::Collect(frame);
        }
        bare.canvasSize = frame.canvasSize;
        const auto start = std::chrono::steady_clock::now();
        window->Present(withUi ? frame : bare);
        const double t = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(t / 1000.0);
        if (counted) (withUi ? with : without).push_back(t);
        if (withUi) state.counters["draw_calls"] = window->LastFrameStats().drawCalls;
    }
    size_t vertices = 0;
    for (const auto& b : frame.ui) vertices += b.vertices.size();
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["with_ui_ms"] = median(with);
    state.counters["without_ui_ms"] = median(without);
    state.counters["ui_ms"] = median(with) - median(without);
    state.counters["ui_batches"] = static_cast<double>(frame.ui.size());
    state.counters["ui_vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_UIDrawWindowed)->Iterations(800)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
#endif
