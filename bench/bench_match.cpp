// The match as a player meets it, driven by the autopilot (bench/Autopilot.h), which steers to
// what it can swallow, runs from what can eat it and revives for gold when eaten.
//
//   FullMatchHeadless/map   a whole three-minute match headless, in CPU time; "x_realtime" says
//                           how many times faster than real time it ran, "level" the highest
//                           level the player reached
//   MatchPhysicsStep        one physics step of a played match (rivals and swallowed things
//                           moving), 30 s in
//   MatchWindowed           a whole match in a 1280x720 window: median, p99 and worst frame, and
//                           the median frame at each level the player reached (level1_ms ..);
//                           with TORNADO_BENCH_FRAMES=file.csv every frame's figures too (wall
//                           time, the part in Present, this thread's CPU time, what was drawn)
//   MatchFrameAtLevel/L     300 frames in a window with the player held at level L
//   MatchResultsPanel       300 frames of the results panel over the stilled city, level 5
//   MatchPictures           with TORNADO_BENCH_SCREENSHOT=folder: the pictures in docs/tornado
//
// The windowed ones run Mesa's software renderer with LP_NUM_THREADS=2 unless the environment
// says otherwise (under xvfb-run -a -s "-screen 0 1280x720x24"); without a display they report an
// error line and the run still succeeds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>
#include "bench/Autopilot.h"
#include "content/Content.h"
#include "match/player/Player_Control.h"
#include "match/rivals/Enemy_Control.h"
#include "match/hud/UIManager.h"
#include "platform/Runtime.h"
#include "platform/engine/Engine.h"
#include "platform/core/Scenes.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/device/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "state/AllManager.h"

namespace {

constexpr int kMatchFrames = 181 * 60;  // the clock starts after 1 s and runs 3 minutes

std::unique_ptr<Engine> StartMatch(std::unique_ptr<Backend> backend, int mapId) {
    Debug::SetEcho(false);
    Device::SetPersistentDataPath("/tmp/tornado-bench-data");
    AllManager::ResetToDefaults();
    AllManager::mapId = mapId;
    auto engine = std::make_unique<Engine>(std::move(backend), 7);
    InstallPresentation(*engine);
    RegisterContent(*engine);
    engine->scenes().LoadNow("MainScene");
    return engine;
}

int PlayerLevel() {
    const Player_Control* p = Player_Control::_instance.get();
    return p && !p->isDie ? p->windLevel : 0;
}

void BM_FullMatchHeadless(benchmark::State& state) {
    int highest = 0, revivals = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = StartMatch(MakeNullBackend(), static_cast<int>(state.range(0)));
        bench::Autopilot pilot(*engine);
        state.ResumeTiming();
        for (int f = 0; f < kMatchFrames; ++f) {
            pilot.Steer();
            engine->Frame();
            highest = std::max(highest, PlayerLevel());
        }
        state.PauseTiming();
        revivals = pilot.revivals();
        Debug::TakeLines();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["x_realtime"] = benchmark::Counter(kMatchFrames / 60.0, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["level"] = highest;
    state.counters["revivals"] = revivals;
}
BENCHMARK(BM_FullMatchHeadless)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();

// Each iteration plays a frame untimed, moves the match once more as a physics step does (the
// rivals decide, swallowed things spiral) and times the step that follows.
void BM_MatchPhysicsStep(benchmark::State& state) {
    auto engine = StartMatch(MakeNullBackend(), 1);
    bench::Autopilot pilot(*engine);
    for (int f = 0; f < 30 * 60; ++f) {
        pilot.Steer();
        engine->Frame();
    }
    World& world = engine->world();
    auto dispatch = [&world](Collider& a, Collider& b, bool enter) { // as the frame does it
        const Handle ha = a.handle(), hb = b.handle();
        GameObject* gb = b.gameObject;
        world.DispatchTrigger(*a.gameObject, b, hb, enter);
        if (ObjectTable::Get(ha) && ObjectTable::Get(hb)) world.DispatchTrigger(*gb, a, ha, enter);
    };
    for (auto _ : state) {
        state.PauseTiming();
        pilot.Steer();
        engine->Frame();
        const World::Running running(world);
        engine->clock.inFixedStep = true;
        world.RunFixedUpdate();
        state.ResumeTiming();
        engine->physics().Step(dispatch);
        state.PauseTiming();
        engine->clock.inFixedStep = false;
        state.ResumeTiming();
    }
    state.counters["colliders"] = static_cast<double>(engine->physics().colliderCount());
    Debug::TakeLines();
}
BENCHMARK(BM_MatchPhysicsStep)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace

#if TORNADO_HAVE_SDL
#include "bench/BenchWindow.h"

namespace {

// The window backend with a stopwatch on Present (the rest of a frame is the game's update).
class TimedBackend final : public Backend {
public:
    explicit TimedBackend(std::unique_ptr<SdlBackend> inner) : inner_(std::move(inner)) {}
    void PollInput(InputState& input) override { inner_->PollInput(input); }
    void Present(const render::FrameData& frame) override {
        const auto start = std::chrono::steady_clock::now();
        inner_->Present(frame);
        presentMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    AudioDevice& Audio() override { return inner_->Audio(); }
    bool HasWindow() const override { return true; }
    bool Paused() const override { return inner_->Paused(); }
    bool Screenshot(const std::string& path, std::string& error) override { return inner_->Screenshot(path, error); }
    const glr::FrameStats& Stats() const { return inner_->LastFrameStats(); }
    double presentMs = 0.0;

private:
    std::unique_ptr<SdlBackend> inner_;
};

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

std::unique_ptr<Engine> StartWindowedMatch(benchmark::State& state, TimedBackend** timed = nullptr) {
    SdlBackendOptions opt;
    // TORNADO_BENCH_PLAIN=standins measures the renderer without its stand-ins for tiny things.
    if (const char* plain = std::getenv("TORNADO_BENCH_PLAIN"); plain && std::string(plain).find("standins") != std::string::npos)
        opt.standIns = false;
    std::unique_ptr<SdlBackend> backend = bench::OpenWindow(state, opt);
    if (!backend) return nullptr;
    if (!timed) return StartMatch(std::move(backend), 1);
    auto wrapped = std::make_unique<TimedBackend>(std::move(backend));
    *timed = wrapped.get();
    return StartMatch(std::move(wrapped), 1);
}

double Millis(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

double Percentile(std::vector<double> ms, int percent) {
    if (ms.empty()) return 0.0;
    std::sort(ms.begin(), ms.end());
    return ms[std::min(ms.size() - 1, ms.size() * static_cast<size_t>(percent) / 100)];
}

// The highest level of a rival within 30 units of the player (0: none), for the frame log.
int NearRivalLevel(const bench::Autopilot& pilot) {
    const Player_Control* p = Player_Control::_instance.get();
    if (!p) return 0;
    int highest = 0;
    for (const Ref<Enemy_Control>& e : pilot.rivals())
        if (const Enemy_Control* r = e.get(); r && r->gameObject->activeInHierarchy()) {
            const Vector3 d = r->transform->position() - p->transform->position();
            if (d.x * d.x + d.z * d.z < 30.0f * 30.0f) highest = std::max(highest, r->windLevel);
        }
    return highest;
}

void BM_MatchWindowed(benchmark::State& state) {
    TimedBackend* timed = nullptr;
    auto engine = StartWindowedMatch(state, &timed);
    if (!engine) return;
    FILE* frames = nullptr;
    if (const char* path = std::getenv("TORNADO_BENCH_FRAMES"); path && *path) {
        frames = std::fopen(path, "w");
        if (frames) std::fprintf(frames, "frame,level,ms,present_ms,cpu_ms,draw_calls,items,particles,stand_ins,near_rival\n");
    }
    for (auto _ : state) {
        bench::Autopilot pilot(*engine);
        std::vector<double> all;
        std::array<std::vector<double>, 6> byLevel;
        all.reserve(kMatchFrames);
        for (int f = 0; f < kMatchFrames; ++f) {
            pilot.Steer();
            const int level = PlayerLevel();
            const double cpu = ThreadCpuMs();
            const auto start = std::chrono::steady_clock::now();
            engine->Frame();
            const double ms = Millis(start);
            state.SetIterationTime(ms / 1000.0);
            if (frames) {
                const glr::FrameStats& s = timed->Stats();
                std::fprintf(frames, "%d,%d,%.3f,%.3f,%.3f,%d,%d,%d,%d,%d\n", f, level, ms, timed->presentMs, ThreadCpuMs() - cpu,
                             s.drawCalls, s.visibleItems, s.particles, s.standIns, NearRivalLevel(pilot));
            }
            if (f < 60) continue; // the first second: uploads and warm-up
            all.push_back(ms);
            byLevel[static_cast<size_t>(level)].push_back(ms);
        }
        state.counters["median_ms"] = Percentile(all, 50);
        state.counters["p99_ms"] = Percentile(all, 99);
        state.counters["worst_ms"] = Percentile(all, 100);
        for (int l = 1; l <= 5; ++l)
            if (!byLevel[static_cast<size_t>(l)].empty())
                state.counters["level" + std::to_string(l) + "_ms"] = Percentile(byLevel[static_cast<size_t>(l)], 50);
        state.counters["revivals"] = pilot.revivals();
    }
    if (frames) std::fclose(frames);
    Debug::TakeLines();
}
BENCHMARK(BM_MatchWindowed)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// Frames of a match with the player held at `level`; with `resultsPanel`, once the camera has
// settled the match ends there and the frames show the results over the stilled city.
void FramesAtLevel(benchmark::State& state, int level, bool resultsPanel) {
    auto engine = StartWindowedMatch(state);
    if (!engine) return;
    bench::Autopilot pilot(*engine);
    // Held at the level: raised again after a revival, one level a frame as a player's growth
    // comes (each level's rescale of the particles is applied in the frame after it). The camera
    // settles for four seconds first.
    auto keepLevel = [&] {
        Player_Control* p = Player_Control::_instance.get();
        if (p && !p->isDie && p->windLevel < level) p->UpgradeFill();
    };
    for (int f = 0; f < 240; ++f) {
        keepLevel();
        pilot.Steer();
        engine->Frame();
    }
    if (resultsPanel) {
        if (UIManager* hud = UIManager::_instance.get()) hud->GameOverClose();
        for (int f = 0; f < 30; ++f) engine->Frame(); // the panel's glyphs are made
    }
    std::vector<double> ms;
    for (auto _ : state) {
        keepLevel();
        pilot.Steer();
        const auto start = std::chrono::steady_clock::now();
        engine->Frame();
        ms.push_back(Millis(start));
        state.SetIterationTime(ms.back() / 1000.0);
    }
    state.counters["median_ms"] = Percentile(ms, 50);
    state.counters["p99_ms"] = Percentile(ms, 99);
    state.counters["worst_ms"] = Percentile(ms, 100);
    Debug::TakeLines();
}
void BM_MatchFrameAtLevel(benchmark::State& state) { FramesAtLevel(state, static_cast<int>(state.range(0)), false); }
BENCHMARK(BM_MatchFrameAtLevel)->DenseRange(1, 5)->Unit(benchmark::kMillisecond)->Iterations(300)->UseManualTime();

// The match's last second: the results panel at level 5.
void BM_MatchResultsPanel(benchmark::State& state) { FramesAtLevel(state, 5, true); }
BENCHMARK(BM_MatchResultsPanel)->Unit(benchmark::kMillisecond)->Iterations(300)->UseManualTime();

// Pictures for looking at the tornado, taken only when TORNADO_BENCH_SCREENSHOT names a folder:
// the free skin at levels 1, 3 and 5 ("level1.png" ..), a level-5 rival right under the camera at
// level 1 ("big_rival.png"), and every skin at levels 1 and 4 ("skin3_level4.png").
void BM_MatchPictures(benchmark::State& state) {
    const char* dir = std::getenv("TORNADO_BENCH_SCREENSHOT");
    if (!dir || !*dir) {
        state.SkipWithError("set TORNADO_BENCH_SCREENSHOT to a folder to take the pictures");
        return;
    }
    for (auto _ : state) {
        auto shoot = [&](int skin, int level, bool bigRival, const std::string& name) {
            auto engine = StartWindowedMatch(state);
            if (!engine) return;
            AllManager::tornadoNum = skin; // the player is placed, in this skin, at the first frame
            bench::Autopilot pilot(*engine);
            for (int f = 0; f < 200; ++f) {
                Player_Control* p = Player_Control::_instance.get();
                if (p && !p->isDie && p->windLevel < level) p->UpgradeFill();
                if (bigRival && p && !p->isDie) {
                    for (const Ref<Enemy_Control>& e : pilot.rivals())
                        if (Enemy_Control* r = e.get()) {
                            if (r->windLevel < 5) r->UpgradeFill();
                            p->isInvincible = true;
                            r->transform->SetPosition(p->transform->position() + Vector3(1.5f, 0.0f, -5.0f));
                            break;
                        }
                }
                pilot.Steer();
                engine->Frame();
            }
            std::string error;
            if (!engine->backend().Screenshot(std::string(dir) + "/" + name + ".png", error)) state.SkipWithError(error.c_str());
            Debug::TakeLines();
        };
        shoot(1, 1, false, "level1");
        shoot(1, 3, false, "level3");
        shoot(1, 5, false, "level5");
        shoot(1, 1, true, "big_rival");
        for (int skin = 1; skin <= 8; ++skin)
            for (int level : {1, 4}) shoot(skin, level, false, "skin" + std::to_string(skin) + "_level" + std::to_string(level));
    }
}
BENCHMARK(BM_MatchPictures)->Iterations(1);

}  // namespace
#endif
