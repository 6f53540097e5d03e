// The UI's share of a frame in the real match scene, headless: the layout pass when nothing in
// the UI changed (what the input hook runs every frame), the same pass after one element moved,
// the collector that turns the canvases into the frame's UI batches, and a whole frame for scale.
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
    const Vector2 base = rt->anchoredPosition;
    float dx = 0.0f;
    for (auto _ : state) {
        dx = dx > 10.0f ? 0.0f : dx + 1.0f;
        rt->anchoredPosition = base + Vector2(dx, 0.0f);
        UISystem::LayoutNow();
    }
    rt->anchoredPosition = base;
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
