#include "match/world/GoldRot.h"

#include "platform/core/Time.h"

namespace {
// One frame's turn, worked out once: 150 gold pieces a frame need no sine and cosine each.
const Quaternion kFrameTurn = glm::angleAxis(glm::radians(GoldRot::kDegreesPerFrame), glm::normalize(Vector3(0, 1, 0)));
}  // namespace

void GoldRot::Spin() { transform->Turn(kFrameTurn, Space::World); }

void GoldRot::Update() {
    Spin();
    if (GoldSpin::TakeOver(this, seat_)) Behaviour::Update();  // the pass turns it from now on
}

void GoldSpin::Update() {
    if (Time::Stands()) return; // a turn a frame while the game runs
    StepMembers([](GoldRot& rot, GoldTurning& p) {
        // A resting piece's holder stays as it was: whether its world turn is a local one is
        // decided again only when the holder (or its version) changed.
        Transform* t = rot.transform;
        Transform* holder = t->parent();
        if (!p.decided || holder != p.holder || (holder && holder->version() != p.holderVersion)) {
            p.decided = true;
            p.holder = holder;
            p.holderVersion = holder ? holder->version() : 0;
            p.local = t->WorldTurnIsLocal();
        }
        if (p.local) t->SetLocalRotation(kFrameTurn * t->localRotation());  // what Turn does then
        else t->Turn(kFrameTurn, Space::World);
    });
}
