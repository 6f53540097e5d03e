#pragma once
// One engine, the composition root of the runtime: the world (with its clock and scenes), input,
// physics, audio and the backend, and the frame function. It provides the physics, the audio, the
// input, the backend and the frame being drawn to its world, where the components and modules of
// that world find them (never through Engine::Get(), so that two engines stay apart).
//
// Frame order (Frame()):
//   input → pending Starts → physics steps (each: every FixedUpdate, then trigger enter/leave)
//   → pending Starts → Update → timed calls → routine steps → LateUpdate → animators, particles,
//   path movers' and joystick's work is done inside their own Update → drawing and the GUI pass
//   → deferred destruction → a requested scene load.
// Every frame advances exactly 1/60 s of unscaled time.
#include <functional>
#include <memory>
#include <string>
#include "platform/backend/Backend.h"
#include "platform/core/World.h"
#include "platform/input/InputState.h"

class PhysicsWorld;

class Engine {
public:
    Engine(std::unique_ptr<Backend> backend, uint64_t seed);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine of this process (the most recently created one still alive).
    static Engine& Get() {
        if (!current_) NoEngine();
        return *current_;
    }
    static bool Exists() { return current_ != nullptr; }

    /// Runs one frame. Never blocks.
    void Frame();
    /// Runs n frames.
    void Frames(int n);

    World& world() { return *world_; }
    PhysicsWorld& physics() { return *physics_; }
    Backend& backend() { return *backend_; }
    AudioDevice& audio() { return backend_->Audio(); }
    InputState& input() { return input_; }
    SceneRegistry& scenes() { return world_->scenes(); }

    /// Input injected by the driver or tests is used instead of the backend's for this frame.
    bool inputInjected = false;

    /// Hooks run at fixed points of the frame (renderer collection, UI layout, ...).
    using Hook = std::function<void()>;
    void AddPreRenderHook(Hook h) { preRender_.push_back(std::move(h)); }
    /// Run right after input is read, before any behaviour (the UI event system).
    void AddInputHook(Hook h) { inputHooks_.push_back(std::move(h)); }
    /// Called with the frame to draw after the scene has been collected, before Present.
    void AddCollector(std::function<void(render::FrameData&)> c) { collectors_.push_back(std::move(c)); }
    /// Runs once, at the very end of the current frame (after a requested scene load).
    void AtEndOfFrame(Hook h) { world_->AtEndOfFrame(std::move(h)); }
    render::FrameData& frameData() { return frame_; }

    static constexpr float kFrameDuration = 1.0f / 60.0f;

private:
    static std::vector<Engine*>& live(); ///< engines alive, oldest first; the last is current
    static inline Engine* current_ = nullptr; ///< live().back(), or nullptr
    [[noreturn]] static void NoEngine();
    std::unique_ptr<Backend> backend_;
    std::unique_ptr<World> world_;
    std::unique_ptr<PhysicsWorld> physics_;

public:
    /// The world's clock (read through the Time facade).
    Clock& clock;

private:
    InputState input_;
    std::vector<Hook> preRender_;
    std::vector<Hook> inputHooks_;
    std::vector<std::function<void(render::FrameData&)>> collectors_;
    render::FrameData frame_;
};
