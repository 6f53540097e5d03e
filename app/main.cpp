// The game's executable: reads the command line, picks a backend, and runs frames.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include "app/Driver.h"
#include "app/Options.h"
#include "content/Content.h"
#include "frontend/StartUI.h"
#include "platform/bridge/HostConnection.h"
#include "services/AdStandIn.h"
#include "services/SdkManager.h"
#include "platform/Runtime.h"
#include "platform/engine/Engine.h"
#include "platform/core/Scenes.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/device/Log.h"
#include "state/Save.h"
#if TORNADO_HAVE_SDL
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/backend/sdl/SdlMessageBox.h"
#endif

namespace {
std::string FirstSceneName(Engine& engine) {
    return engine.scenes().Has("StartPanel") ? "StartPanel" : "MainScene";
}

// One line about the player's tornado after a headless run.
std::string DescribeRun() {
    std::string s = "scene " + SceneManager::GetActiveSceneName() + ", " + std::to_string(Time::frameCount()) +
                    " frames, " + std::to_string(Time::time()).substr(0, 6) + " s of game time";
    GameObject* player = FindByPath("Player");
    Component* pc = player ? player->GetComponentByTypeName("Player_Control") : nullptr;
    if (!pc) return s;
    LambdaFieldVisitor v([&](const char* name, FieldAccess& f) {
        std::string n = name;
        if (n == "windLevel" || n == "minute" || n == "currentExp" || n == "goldCount" || n == "beatCount")
            s += ", " + n + " " + f.Get().dump();
    });
    pc->VisitFields(v);
    return s;
}

uint64_t ClockSeed() {
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

std::unique_ptr<Backend> PickBackend(const Options& o, bool& windowed) {
    windowed = false;
    if (o.headless) return MakeNullBackend();
#if TORNADO_HAVE_SDL
    SdlBackendOptions so;
    so.width = o.width;
    so.height = o.height;
    so.fullscreen = o.fullscreen;
    so.renderScale = static_cast<float>(o.renderScale);
    so.title = "龙卷风大作战";
    std::string error;
    if (auto b = MakeSdlBackend(so, &error)) {
        windowed = true;
        return b;
    }
    Debug::LogWarning("no window could be opened (" + error + "); running headless");
#else
    Debug::LogWarning("this build has no window backend; running headless");
#endif
    return MakeNullBackend();
}
} // namespace

int main(int argc, char** argv) {
    Options o;
    std::string error;
    if (!ParseOptions(argc, argv, o, error)) {
        std::fprintf(stderr, "tornado: %s\n%s", error.c_str(), UsageText());
        return 2;
    }
    if (o.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    if (!o.dataDir.empty()) Device::SetPersistentDataPath(o.dataDir);
    if (!o.today.empty()) {
        int y = 0, m = 0, d = 0;
        if (!Device::ParseDate(o.today, y, m, d)) {
            std::fprintf(stderr, "tornado: --today takes a date YYYY-MM-DD\n");
            return 2;
        }
        Device::SetToday(y, m, d);
    }
    // The driver plays headless unless a window is asked for explicitly with --window/--screenshot.
    if (o.driver && o.screenshot.empty()) o.headless = o.headless || !o.windowGiven;

    bool windowed = false;
    std::unique_ptr<Backend> backend = PickBackend(o, windowed);
    Engine engine(std::move(backend), o.seedGiven ? o.seed : ClockSeed());
    InstallPresentation(engine, o.fontPath);
    RegisterContent(engine);
    // Vibration is a controller rumble; with no controller it does nothing (said once).
    Device::SetVibrateHandler([&engine] {
        static bool told = false;
        if (!engine.backend().Rumble(200) && !told) {
            told = true;
            Debug::Log("vibration: no controller connected");
        }
    });

    // The host: an outside program on a local socket, the driver, or the built-in advertisement.
    HostConnection::SetMessageHandler([](const std::string& op, const std::string& arg) { SdkManager::Dispatch(op, arg); });
    if (!o.hostSocket.empty()) {
        if (!HostConnection::Connect(engine, o.hostSocket, error)) {
            std::fprintf(stderr, "tornado: cannot reach the host at %s: %s\n", o.hostSocket.c_str(), error.c_str());
            return 2;
        }
    } else if (!o.driver) {
        AdStandIn::Install(engine.world());
    }
    // A save that could be read only a few frames late: the day's reset, then the scene again with it.
    SaveFile::SetLateReadHandler([&engine] {
        SaveFile::DailyReset();
        engine.scenes().Request(engine.scenes().activeScene());
    });
    std::string first = !o.scene.empty() ? o.scene : FirstSceneName(engine);
    if (!engine.scenes().Has(first)) {
        std::fprintf(stderr, "tornado: no scene named %s\n", first.c_str());
        return 2;
    }
    // The start screen reads the save file and runs the daily reset each time it opens. When the
    // game opens straight into a match, do it here, so a match never saves over earlier progress.
    if (first != "StartPanel") {
        StartUI::LoadJson(&engine.world());
        SaveFile::DailyReset();
    }
    engine.scenes().LoadNow(first);

    if (o.driver) {
        Driver driver(engine);
        return driver.Run(std::cin, std::cout);
    }

    if (!o.screenshot.empty()) {
        int n = o.frames > 0 ? o.frames : 60;
        engine.Frames(n);
        if (!engine.backend().Screenshot(o.screenshot, error)) {
            std::fprintf(stderr, "tornado: screenshot failed: %s\n", error.c_str());
            return 1;
        }
        std::printf("wrote %s after %d frames\n", o.screenshot.c_str(), n);
        return 0;
    }

    if (!windowed) {
        // Headless: run the game for a while and say what happened.
        int n = o.frames > 0 ? o.frames : static_cast<int>((o.seconds > 0 ? o.seconds : 5.0) * 60.0);
        engine.Frames(n);
        std::printf("%s\n", DescribeRun().c_str());
        return 0;
    }

    // Windowed play: one frame per call, the backend paces to the target frame rate.
    while (!engine.input().quitRequested) {
        engine.Frame();
#if TORNADO_HAVE_SDL
        for (const std::string& message : Device::TakePlayerMessages()) ShowSdlMessageBox("龙卷风大作战", message);
#endif
        engine.backend().WaitForNextFrame(Application::targetFrameRate());
    }
    return 0;
}
