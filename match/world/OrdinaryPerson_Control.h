#pragma once
// Ordinary people: take fright when the player comes within 2 × level + 6 from behind or the side,
// or touches them (they scream); run from it facing it while it is within 2 × level + 7, and calm
// down beyond.
#include "match/world/FleeingCreature.h"

class OrdinaryPerson_Control final : public FleeingCreature {
public:
    FleeRule Rule(int W) const override;

    FIELDS(OrdinaryPerson_Control, player, atr, isRun)
    CALLS(RestAwake)

protected:
    void PlayerEntered() override;
};
