/*
 * Runs the game in frames of a fixed length and owns what a frame passes through: backend, world,
 * physics and scenes. Each frame takes input and host messages first, then advances the clock,
 * runs behaviours and physics, draws if there is a window, and last removes destroyed objects and
 * lets the scene registry act. The order matters, because each stage reads what the earlier ones
 * left in the shared clock and input. The Time and Application functions are a thin front over the
 * clock of the engine that Engine::Get() returns.
 */
#include "platform/core/Engine.h"
#include <algorithm>
#include <stdexcept>
#include "platform/bridge/HostBridge.h"
#include "platform/core/Random.h"
#include "platform/core/Scenes.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"

std::vector<Engine*>& Engine::live() {
    static std::vector<Engine*> engines;
    return engines;
}

void Engine::NoEngine() { throw std::logic_error("no engine exists"); }

Engine::Engine(std::unique_ptr<Backend> backend, uint64_t seed) : backend_(std::move(backend)) {
    live().push_back(this);
    current_ = this;
    Random::InitState(seed);
    world_ = std::make_unique<World>();
    physics_ = std::make_unique<PhysicsWorld>();
    scenes_ = std::make_unique<SceneRegistry>();
}

// The world goes first, while scenes, physics and this engine's entry in the list still exist. The
// newest engine left then becomes current: with A, B and C alive, destroying B makes C current
// even if A was.
Engine::~Engine() {
    world_.reset();
    scenes_.reset();
    physics_.reset();
    auto& l = live();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
    current_ = l.empty() ? nullptr : l.back();
}

void Engine::Frames(int n) {
    for (int i = 0; i < n; i++) Frame();
}

void Engine::Frame() {
    clock.inFrame = true;
    backend_->PollInput(input_);
    // Hooks and host deliveries run before the clock moves, so they still read the previous
    // frame's time.
    for (auto& h : inputHooks_) h();
    HostBridge::DeliverPending();

    clock.unscaledDeltaTime = kFrameDuration;
    clock.deltaTime = kFrameDuration * clock.timeScale;
    clock.unscaledTime += kFrameDuration;
    clock.time += clock.deltaTime;

    world_->RunStarts();

    // Physics steps of fixed scaled time; none while the time scale is 0. At most 8 per frame.
    clock.fixedAccumulator = std::min(clock.fixedAccumulator + clock.deltaTime, 8.0 * Time::fixedDeltaTime);
    // An accumulator worth 2.5 steps runs two and keeps half a step for the next frame. The small
    // tolerance lets a step run when rounding leaves the sum a hair short.
    while (clock.fixedAccumulator >= Time::fixedDeltaTime - 1e-7) {
        clock.fixedAccumulator -= Time::fixedDeltaTime;
        clock.inFixedStep = true;
        world_->RunFixedUpdate();
        physics_->Step([this](Collider& a, Collider& b, bool enter) {
            world_->DispatchTrigger(a, b, enter);
            world_->DispatchTrigger(b, a, enter);
        });
        clock.inFixedStep = false;
    }

    // Starts that became due during the physics steps run here, ahead of this frame's Update.
    world_->RunStarts();
    world_->RunUpdate();
    world_->RunTimedCalls();
    world_->RunRoutines();
    world_->RunLateUpdate();
    backend_->Audio().Update();

    // Drawing: only when something will be shown. The GUI pass runs either way so that what it
    // computes is the same headless and in a window.
    bool drawing = backend_->HasWindow();
    if (drawing) {
        frame_.items.clear();
        frame_.particles.clear();
        frame_.ui.clear();
        for (auto& h : preRender_) h();
        for (auto& c : collectors_) c(frame_);
    }
    world_->RunGUI();
    if (drawing) backend_->Present(frame_);

    world_->FlushDestroyed();
    scenes_->EndOfFrame(clock.frameCount);
    clock.frameCount++;
    clock.inFrame = false;
    input_.BeginFrame();
}

// ---- facades ---------------------------------------------------------------------------------

namespace Time {
// Inside a physics step this is the full step length, even at time scale 0.5. If a step sets the
// scale to 0, the steps still left in that frame run but read 0.
float deltaTime() {
    auto& c = Engine::Get().clock;
    return c.inFixedStep ? fixedDeltaTime * (c.timeScale > 0 ? 1.0f : 0.0f) : c.deltaTime;
}
float unscaledDeltaTime() { return Engine::Get().clock.unscaledDeltaTime; }
double time() { return Engine::Get().clock.time; }
double unscaledTime() { return Engine::Get().clock.unscaledTime; }
float timeScale() { return Engine::Get().clock.timeScale; }
void SetTimeScale(float scale) { Engine::Get().clock.timeScale = scale < 0 ? 0 : scale; }
long long frameCount() { return Engine::Get().clock.frameCount; }
} // namespace Time

namespace Application {
int targetFrameRate() { return Engine::Get().clock.targetFrameRate; }
void SetTargetFrameRate(int fps) { Engine::Get().clock.targetFrameRate = fps; }
} // namespace Application
