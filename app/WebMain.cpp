// The game in a browser (emscripten): the page's canvas, its frame callback and the page as the host.
//
// The page (web/index.html, web/page.js) passes the command line in Module.arguments, mounts the
// save folder from IndexedDB before main() runs (web/pre.js) and is the host of the host bridge:
// every text the bridge sends reaches the page as a "tornado-host" event; the page grants rewards
// with tornado_grant(key) and sends host messages with tornado_host(op, arg). With --driver the
// game runs headless and the page answers automation requests through tornado_driver(line), as
// the desktop driver does on standard input.
#include <emscripten.h>
#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <nlohmann/json.hpp>
#include "app/Driver.h"
#include "app/Options.h"
#include "content/Content.h"
#include "frontend/StartUI.h"
#include "platform/Runtime.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/backend/sdl/WebPage.h"
#include "platform/bridge/HostBridge.h"
#include "platform/engine/Engine.h"
#include "platform/core/Scenes.h"
#include "platform/device/Device.h"
#include "platform/device/FileSystem.h"
#include "platform/device/Log.h"
#include "services/SdkManager.h"
#include "state/Save.h"

namespace {

constexpr const char* kSaveFolder = "/save"; // mounted from IndexedDB by web/pre.js

std::unique_ptr<Engine> engine;
std::unique_ptr<Driver> driver;
std::string driverAnswer;
std::deque<std::pair<std::string, std::string>> hostMessages; // from the page, run between frames
double nextFrameAt = 0;
bool firstFrameSaid = false;
// How long each frame's work took and how far apart frames began (ms), for tornado.frameTimes().
std::vector<float> frameWorkMs, frameGapMs;
double lastFrameStart = 0;
constexpr size_t kKeptFrames = 36000; // ten minutes

// The engine advances exactly 1/60 s per frame; a display refreshing faster than 60 Hz calls back
// more often, so a frame runs only once its time has come (a little early is fine).
constexpr double kFramePeriodMs = 1000.0 / 60.0;
constexpr double kEarlyMs = 2.0;

void Tick() {
    const double now = emscripten_get_now();
    if (now < nextFrameAt - kEarlyMs) return;
    nextFrameAt += kFramePeriodMs;
    if (nextFrameAt < now - kFramePeriodMs) nextFrameAt = now + kFramePeriodMs; // far behind: no racing
    webpage::DeliverNextEdit();
    if (frameWorkMs.size() >= kKeptFrames) {
        frameWorkMs.clear();
        frameGapMs.clear();
    }
    if (lastFrameStart > 0) frameGapMs.push_back(static_cast<float>(now - lastFrameStart));
    lastFrameStart = now;
    engine->Frame();
    frameWorkMs.push_back(static_cast<float>(emscripten_get_now() - now));
    if (!firstFrameSaid) {
        firstFrameSaid = true;
        EM_ASM({ if (window.tornadoPage) window.tornadoPage.firstFrame(); });
    }
}

void SendToPage(const std::string& text) {
    EM_ASM({ if (window.tornadoPage) window.tornadoPage.fromGame(UTF8ToString($0)); }, text.c_str());
}

// The scene drawn at about 1.5 device pixels per CSS pixel at most: a phone's 3x screen would
// otherwise shade nine times the pixels for a sharpness nobody sees in a moving 3D scene.
float WebRenderScale() {
    const double ratio = EM_ASM_DOUBLE({ return window.devicePixelRatio || 1; });
    return static_cast<float>(std::clamp(1.5 / std::max(ratio, 1.0), 0.34, 1.0));
}

}  // namespace

extern "C" {
/// The page grants the reward registered under `key` ("RewardOnAdRsurgenceButton").
EMSCRIPTEN_KEEPALIVE void tornado_grant(const char* key) { HostBridge::ReportGranted(key ? key : ""); }
/// The page sends a host message: operation name and one text argument ("ReissuePropCall", "3").
EMSCRIPTEN_KEEPALIVE void tornado_host(const char* op, const char* arg) {
    hostMessages.emplace_back(op ? op : "", arg ? arg : "");
}
/// The frame times since the last call: {"work": [ms...], "gap": [ms...]}; the lists start again.
EMSCRIPTEN_KEEPALIVE const char* tornado_frame_times() {
    driverAnswer = nlohmann::json{{"work", frameWorkMs}, {"gap", frameGapMs}}.dump();
    frameWorkMs.clear();
    frameGapMs.clear();
    return driverAnswer.c_str();
}
/// One automation request (a JSON line); returns the JSON answer. With --driver the game runs only
/// through these; in a playing page the browser tests use them to look (and to arrange a scene).
EMSCRIPTEN_KEEPALIVE const char* tornado_driver(const char* line) {
    bool quit = false;
    driverAnswer = driver->Handle(line ? line : "", quit).dump();
    return driverAnswer.c_str();
}
}

int main(int argc, char** argv) {
    Options o;
    std::string error;
    if (!ParseOptions(argc, argv, o, error)) {
        Debug::LogError("tornado: " + error);
        return 2;
    }
    Device::SetPersistentDataPath(kSaveFolder);
    if (!o.today.empty()) {
        int y = 0, m = 0, d = 0;
        if (Device::ParseDate(o.today, y, m, d)) Device::SetToday(y, m, d);
    }
    // Every save reaches IndexedDB at once, so a tab closed right after a save loses nothing.
    FileSystem::SetAfterWriteHook([](const std::string&) { EM_ASM({ Module.tornadoSyncSaves(); }); });

    std::unique_ptr<Backend> backend;
    if (!o.driver) {
        SdlBackendOptions so;
        so.width = EM_ASM_INT({ return Math.max(1, window.innerWidth | 0); });
        so.height = EM_ASM_INT({ return Math.max(1, window.innerHeight | 0); });
        so.renderScale = o.renderScale > 0 ? static_cast<float>(o.renderScale) : WebRenderScale();
        so.title = "龙卷风大作战";
        backend = MakeSdlBackend(so, &error);
        if (!backend) Debug::LogError("no WebGL2 canvas (" + error + "); running headless");
    }
    if (!backend) backend = MakeNullBackend();
    const bool windowed = backend->HasWindow();
    engine = std::make_unique<Engine>(std::move(backend),
                                      o.seedGiven ? o.seed : static_cast<uint64_t>(emscripten_get_now() * 1000.0));
    InstallPresentation(*engine, o.fontPath.empty() ? TORNADO_WEB_FONT : o.fontPath);
    RegisterContent(*engine);

    // The page is the host; under the driver the driver is (it grants rewards itself).
    if (!o.driver) HostBridge::SetTransport(SendToPage);
    engine->AddInputHook([] {
        while (!hostMessages.empty()) {
            auto [op, arg] = std::move(hostMessages.front());
            hostMessages.pop_front();
            SdkManager::Dispatch(op, arg);
        }
    });

    // A save that could be read only a few frames late: the day's reset, then the scene again with it.
    SaveFile::SetLateReadHandler([] {
        SaveFile::DailyReset();
        engine->scenes().Request(engine->scenes().activeScene());
    });
    std::string first = !o.scene.empty() ? o.scene : (engine->scenes().Has("StartPanel") ? "StartPanel" : "MainScene");
    if (!engine->scenes().Has(first)) {
        Debug::LogError("tornado: no scene named " + first);
        return 2;
    }
    // As on the desktop: when the game opens straight into a match, the save is read here.
    if (first != "StartPanel") {
        StartUI::LoadJson(&engine->world());
        SaveFile::DailyReset();
    }
    engine->scenes().LoadNow(first);

    driver = std::make_unique<Driver>(*engine);
    if (o.driver) {
        EM_ASM({ if (window.tornadoPage) window.tornadoPage.driverReady(); });
        return 0; // the runtime stays up; the page calls tornado_driver
    }
    if (!windowed) {
        EM_ASM({ if (window.tornadoPage) window.tornadoPage.fail('This browser has no WebGL 2.'); });
        return 1;
    }
    nextFrameAt = emscripten_get_now();
    emscripten_set_main_loop(Tick, 0, false);
    return 0;
}
