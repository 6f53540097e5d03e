#pragma once
// Soldiers: take fright when the player comes within 2 × level + 7 in front of them (under 80
// degrees) or touches them (they scream); then run from it with their backs to it whenever it is
// that near, and stay alarmed. `StateNum` is the soldier's idle animation; a soldier with
// StateNum 5 stands still and never runs.
#include "match/world/FleeingCreature.h"

class SoldierPerson_Control final : public FleeingCreature {
public:
    int StateNum = 0;  ///< idle animation value, set per soldier

    FleeRule Rule(int W) const override;
    bool Steps() const override { return StateNum != 5; }

    FIELDS(SoldierPerson_Control, StateNum, player, atr, isRun)
    CALLS(RestAwake)

protected:
    void Start() override;
    void PlayerEntered() override;
    void PlayerLeftWhileSwallowed() override;
};
