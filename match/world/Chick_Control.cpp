/*
 * Supplies FleeingCreature with the reach, speed and animator parameter of two species.
 */
#include "match/world/Chick_Control.h"

void Chick_Control::Start() {
    FleeingCreature::Start();
    if (gameObject->name == "Cow") {
        dis = 8.0f;
        speed = 0.006f;
        animName = "Cow";
    }
}

FleeRule Chick_Control::Rule(int W) const {
    FleeRule r;
    // At level 3 a chick reaches 5 + 2 × 3 = 11.
    r.alarmBelow = dis + 2.0f * static_cast<float>(W);
    r.fleeBelow = r.alarmBelow;
    r.k = speed;
    r.param = &animName;
    return r;
}
