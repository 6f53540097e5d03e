#pragma once
// Game time. Every frame advances exactly `frameDuration` of unscaled time (1/60 s): the game's
// per-frame amounts are fixed steps, and a headless run and a windowed run see the same clock.
// Scaled time is unscaled time times the time scale; physics steps, timed calls and timed waits
// run on scaled time, so a time scale of 0 stops them while frames go on.
//
// The clock belongs to a world (World::clock); these functions read the current world's.
#include <functional>

/// The time of one world, as the frame function advances it.
struct Clock {
    double time = 0, unscaledTime = 0, fixedAccumulator = 0;
    float deltaTime = 0, unscaledDeltaTime = 0, timeScale = 1;
    long long frameCount = 0;
    bool inFixedStep = false;
    bool inFrame = false; ///< between the start and the end of a frame
    int targetFrameRate = 60;
};

namespace Time {
constexpr float fixedDeltaTime = 0.02f; ///< one physics step of scaled time
/// Seconds of scaled time of this frame (inside FixedUpdate: fixedDeltaTime).
float deltaTime();
/// Whether game time stands this frame (a time scale of 0: the match over, the results on
/// screen). What moves a step a frame, whatever the clock says, waits for time to run again.
bool Stands();
float unscaledDeltaTime();
/// Scaled seconds since the engine started.
double time();
double unscaledTime();
float timeScale();
void SetTimeScale(float scale);
/// Frames run so far.
long long frameCount();
} // namespace Time

namespace Application {
int targetFrameRate();
void SetTargetFrameRate(int fps);
/// True while the current world runs a frame.
bool isInFrame();
/// Runs `f` once at the very end of the frame the current world runs now; false (and nothing is
/// kept) when no frame is running.
bool AtEndOfFrame(std::function<void()> f);
} // namespace Application
