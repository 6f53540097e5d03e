#pragma once
// Resumable routines: C++20 coroutines that wait for game time or for the next frame.
//
//   Routine UIManager::AddSpeedTimer() {
//       for (;;) { ...; co_await WaitForSeconds(0.1f); }
//   }
//
// A routine belongs to the behaviour that started it. Its first step runs at once, inside
// StartCoroutine; later steps run after the frame's Update calls, in start order. Waits for
// seconds use scaled game time (they never end while the time scale is 0); NextFrame waits for
// the next rendered frame whatever the time scale.
#include "platform/core/Coroutine.h"
#include <exception>
#include <utility>

class Routine {
public:
    enum class Wait { None, Frame, Seconds };

    struct promise_type {
        Wait wait = Wait::None;
        double resumeAt = 0.0;       ///< scaled time for Wait::Seconds
        long long resumeFrame = 0;   ///< frame number for Wait::Frame
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using handle_type = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(handle_type h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }
    promise_type& promise() const { return h_.promise(); }
    /// Runs one step. Rethrows what the step threw.
    void Resume() {
        if (done()) return;
        h_.promise().wait = Wait::None;
        h_.resume();
        if (h_.promise().error) std::rethrow_exception(std::exchange(h_.promise().error, nullptr));
    }

private:
    void Reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    handle_type h_;
};

/// co_await WaitForSeconds(s): resumes once s seconds of scaled game time have passed.
struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::handle_type h) const noexcept;
    void await_resume() const noexcept {}
};

/// co_await NextFrame(): resumes in the next frame (the "wait one frame" of the game's routines).
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::handle_type h) const noexcept;
    void await_resume() const noexcept {}
};
