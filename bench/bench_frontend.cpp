// The front end, headless: from a new engine to the first frame in which the start screen takes
// a press, and the round trip start screen → match → start screen behind the two loading bars
// (frames per trip and CPU time; the bars alone take 2 x 152 frames).
#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include "content/Content.h"
#include "frontend/SelectGrid.h"
#include "frontend/StartUI.h"
#include "match/hud/UIManager.h"
#include "platform/Runtime.h"
#include "platform/backend/Backend.h"
#include "platform/core/Scenes.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/device/Log.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UI.h"
#include "state/AllManager.h"

namespace {

const char* kDataDir = "/tmp/tornado-bench-frontend";

void Fresh() {
    Debug::SetEcho(false);
    std::error_code ignored;
    std::filesystem::remove_all(kDataDir, ignored);
    std::filesystem::create_directories(kDataDir, ignored);
    Device::SetPersistentDataPath(kDataDir);
    AllManager::ResetToDefaults();
}

// The start button can be pressed: the screen has run its first frame and the button is shown.
bool Interactive() {
    StartUI* s = StartUI::_instance.get();
    if (!s || !s->playerGold_Text) return false;
    GameObject* b = FindByPath("Canvas/MainPanel/StartGameButton");
    Button* button = b ? b->GetComponent<Button>() : nullptr;
    return button && button->isActiveAndEnabled() && s->inptuField && s->inptuField->text == AllManager::playerName;
}

// A new engine with the game's content, the start scene loaded, frames until it takes a press
// (the first start of a player: no save file yet).
void BM_StartUpToFirstInteractiveFrame(benchmark::State& state) {
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Fresh();
        state.ResumeTiming();
        auto engine = std::make_unique<Engine>(MakeNullBackend(), 7);
        InstallPresentation(*engine);
        RegisterContent(*engine);
        engine->scenes().LoadNow("StartPanel");
        frames = 0;
        do {
            engine->Frame();
            ++frames;
        } while (!Interactive() && frames < 100);
        benchmark::DoNotOptimize(engine.get());
        state.PauseTiming();
        engine.reset();
        Debug::TakeLines();
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_StartUpToFirstInteractiveFrame)->Unit(benchmark::kMillisecond);

// Start screen → nickname → map 1 → the match → back to the start screen, each load behind its
// loading bar, until the start screen takes a press again.
void BM_RoundTripStartMatchStart(benchmark::State& state) {
    Fresh();
    auto engine = std::make_unique<Engine>(MakeNullBackend(), 7);
    InstallPresentation(*engine);
    RegisterContent(*engine);
    engine->scenes().LoadNow("StartPanel");
    engine->Frames(2);
    int frames = 0;
    auto until = [&](auto done) {
        while (!done() && frames < 2000) {
            engine->Frame();
            ++frames;
        }
    };
    for (auto _ : state) {
        frames = 0;
        StartUI::_instance->OnStartGameButton();
        engine->Frame();
        ++frames;
        SelectGrid::_instance->OnSelectMapButton();
        until([] { return SceneManager::GetActiveSceneName() == "MainScene" && UIManager::_instance; });
        engine->Frame();  // the match's first frame
        ++frames;
        UIManager::_instance->ReturnStartPanel();
        until([] { return SceneManager::GetActiveSceneName() == "StartPanel" && Interactive(); });
    }
    state.counters["frames"] = frames;
    Debug::TakeLines();
}
BENCHMARK(BM_RoundTripStartMatchStart)->Unit(benchmark::kMillisecond);

}  // namespace
