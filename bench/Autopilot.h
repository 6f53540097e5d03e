#pragma once
// A player for the benchmarks: it holds the joystick the way a keen player would. It runs from a
// larger rival that comes near, goes for a smaller rival close by, and otherwise steers to the
// best thing it can swallow (points over distance), choosing again every half second. When it
// is eaten it revives for gold (the benchmark gives it plenty). It reads the match and holds the
// stick, nothing else: no random numbers, so a seeded match with it plays the same every time.
#include <vector>
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

class Engine;
class Collider;
class Object_Control;
class Enemy_Control;

namespace bench {

class Autopilot {
public:
    /// Plays the match loaded in `engine`; gives the player gold for its revivals.
    explicit Autopilot(Engine& engine);
    /// Holds the stick for the next frame; call before each Engine::Frame.
    void Steer();
    /// Times the player was eaten and revived.
    int revivals() const { return revivals_; }
    /// The rivals of the match (known from its second frame on).
    const std::vector<Ref<Enemy_Control>>& rivals() const { return rivals_; }

private:
    void Scan();
    void Choose();
    bool NearThreat(const Vector3& p) const;

    Engine& engine_;
    bool scanned_ = false;
    std::vector<Collider*> seen_;  // what the last look around found
    std::vector<Ref<Enemy_Control>> rivals_;
    Ref<Object_Control> target_;
    std::vector<Vector3> threats_;  // larger rivals: x, z and in y how near is too near
    int frame_ = 0;
    int revivals_ = 0;
};

}  // namespace bench
