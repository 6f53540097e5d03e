/*
 * Reads and sets the clock of the current world, which the frame function advances elsewhere. The
 * Time functions and the frame rate throw when there is no world, while isInFrame and AtEndOfFrame
 * answer false.
 */
#include "platform/core/Time.h"
#include <stdexcept>
#include "platform/core/World.h"

namespace {
Clock& Now() {
    World* w = World::Current();
    if (!w) throw std::logic_error("no world exists");
    return w->clock;
}
} // namespace

namespace Time {
float deltaTime() {
    const Clock& c = Now();
    // A physics step keeps its full length under slow motion: at a time scale of 0.5 this is still
    // 0.02, and only a scale of 0 makes it 0.
    return c.inFixedStep ? fixedDeltaTime * (c.timeScale > 0 ? 1.0f : 0.0f) : c.deltaTime;
}
bool Stands() { return !(deltaTime() > 0.0f); }
float unscaledDeltaTime() { return Now().unscaledDeltaTime; }
double time() { return Now().time; }
double unscaledTime() { return Now().unscaledTime; }
float timeScale() { return Now().timeScale; }
// Negative scales become 0, so time can stand but not run backwards.
void SetTimeScale(float scale) { Now().timeScale = scale < 0 ? 0 : scale; }
long long frameCount() { return Now().frameCount; }
} // namespace Time

namespace Application {
int targetFrameRate() { return Now().targetFrameRate; }
void SetTargetFrameRate(int fps) { Now().targetFrameRate = fps; }
bool isInFrame() {
    const World* w = World::Current();
    return w && w->clock.inFrame;
}
bool AtEndOfFrame(std::function<void()> f) {
    World* w = World::Current();
    if (!w || !w->clock.inFrame) return false;
    w->AtEndOfFrame(std::move(f));
    return true;
}
} // namespace Application
