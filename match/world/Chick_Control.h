#pragma once
// Chicks and cows: take fright when the player comes within `dis` + 2 × level from behind or the
// side (over 80 degrees off their forward direction), run from it facing it, and calm down as
// soon as it is out of that reach. An object named "Cow" is a cow: farther reach, faster run.
#include "match/world/FleeingCreature.h"

class Chick_Control final : public FleeingCreature {
public:
    float dis = 5.0f;                 ///< base reach
    float speed = 0.005f;             ///< flight factor
    std::string animName = "Chick";   ///< the animator's integer parameter

    FleeRule Rule(int W) const override;

    FIELDS(Chick_Control, player, atr, isRun, dis, speed, animName)
    CALLS(RestAwake)

protected:
    void Start() override;
};
