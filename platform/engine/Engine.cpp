#include "platform/engine/Engine.h"
#include <algorithm>
#include <stdexcept>
#include <utility>
#include "platform/bridge/HostBridge.h"
#include "platform/core/Random.h"
#include "platform/core/Report.h"
#include "platform/core/Scenes.h"
#include "platform/core/Time.h"
#include "platform/device/Log.h"
#include "platform/physics/PhysicsWorld.h"

std::vector<Engine*>& Engine::live() {
    static std::vector<Engine*> engines;
    return engines;
}

void Engine::NoEngine() { throw std::logic_error("no engine exists"); }

Engine::Engine(std::unique_ptr<Backend> backend, uint64_t seed)
    : backend_(std::move(backend)), world_(std::make_unique<World>()), physics_(std::make_unique<PhysicsWorld>(*world_)),
      clock(world_->clock) {
    live().push_back(this);
    current_ = this;
    Report::SetSink(Debug::LogError);
    Random::InitState(seed);
    world_->Provide<PhysicsWorld>(physics_.get());
    world_->Provide<AudioDevice>(&backend_->Audio());
    world_->Provide<InputState>(&input_);
    world_->Provide<Backend>(backend_.get());
    world_->Provide<render::FrameData>(&frame_);
}

Engine::~Engine() {
    world_.reset(); // its colliders leave the physics first
    physics_.reset();
    auto& l = live();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
    current_ = l.empty() ? nullptr : l.back();
}

void Engine::Frames(int n) {
    for (int i = 0; i < n; i++) Frame();
}

void Engine::Frame() {
    const World::Running running(*world_); // the facades inside the frame read this world
    clock.inFrame = true;
    backend_->PollInput(input_);
    if (backend_->Paused()) { // only the window's events are read, to see it come back
        clock.inFrame = false;
        input_.BeginFrame();
        return;
    }
    for (auto& h : inputHooks_) h();
    HostBridge::DeliverPending();

    clock.unscaledDeltaTime = kFrameDuration;
    clock.deltaTime = kFrameDuration * clock.timeScale;
    clock.unscaledTime += kFrameDuration;
    clock.time += clock.deltaTime;

    world_->RunStarts();

    // Physics steps of fixed scaled time; none while the time scale is 0. At most 8 per frame.
    clock.fixedAccumulator = std::min(clock.fixedAccumulator + clock.deltaTime, 8.0 * Time::fixedDeltaTime);
    while (clock.fixedAccumulator >= Time::fixedDeltaTime - 1e-7) {
        clock.fixedAccumulator -= Time::fixedDeltaTime;
        clock.inFixedStep = true;
        world_->RunFixedUpdate();
        physics_->Step([this](Collider& a, Collider& b, bool enter) {
            // Each side hears of the other, a first; the second call only while both still live.
            const Handle ha = a.handle(), hb = b.handle();
            GameObject* gb = b.gameObject;
            world_->DispatchTrigger(*a.gameObject, b, hb, enter);
            if (ObjectTable::Get(ha) && ObjectTable::Get(hb)) world_->DispatchTrigger(*gb, a, ha, enter);
        });
        clock.inFixedStep = false;
    }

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
    world_->scenes().EndOfFrame(clock.frameCount);
    world_->RunEndOfFrame();
    clock.frameCount++;
    clock.inFrame = false;
    input_.BeginFrame();
}
