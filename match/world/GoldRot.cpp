#include "match/world/GoldRot.h"

#include <cstring>
#include "platform/core/Time.h"

namespace {
// One frame's turn, worked out once: 150 gold pieces a frame need no sine and cosine each.
const Quaternion kFrameTurn = glm::angleAxis(glm::radians(GoldRot::kDegreesPerFrame), glm::normalize(Vector3(0, 1, 0)));

bool SameBits(const Quaternion& a, const Quaternion& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
}  // namespace

void GoldRot::Spin() { transform->Turn(kFrameTurn, Space::World); }

void GoldRot::Update() {
    Spin();
    if (GoldSpin::TakeOver(this, seat_)) Behaviour::Update();  // the pass turns it from now on
}

const Quaternion& GoldSpin::LocalTurn(const Quaternion& now, uint32_t& phase, long long frame) {
    Phase& own = phases_[phase];
    if (own.frame == frame - 1 && SameBits(own.to, now)) {  // the first of its phase this frame
        own.from = now;
        own.to = glm::normalize(kFrameTurn * now);  // what SetLocalRotation makes of the turn
        own.frame = frame;
        return own.to;
    }
    // Out of step (just joined, or something else turned it): a phase that turned from the same
    // rotation this frame, else one no piece turned with last frame, else a new one.
    size_t pick = phases_.size();
    for (size_t i = 0; i < phases_.size(); i++) {
        const Phase& ph = phases_[i];
        if (ph.frame == frame && SameBits(ph.from, now)) {
            phase = static_cast<uint32_t>(i);
            return ph.to;
        }
        if (ph.frame < frame - 1 && pick == phases_.size()) pick = i;
    }
    if (pick == phases_.size()) phases_.emplace_back();
    Phase& ph = phases_[pick];
    ph.from = now;
    ph.to = glm::normalize(kFrameTurn * now);
    ph.frame = frame;
    phase = static_cast<uint32_t>(pick);
    return ph.to;
}

void GoldSpin::Update() {
    if (!(Time::deltaTime() > 0.0f)) return; // a turn a frame while the game runs; still while time stands
    const long long frame = gameObject->world().clock.frameCount;
    StepMembers([this, frame](GoldRot& rot, GoldTurning& p) {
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
        if (!p.local) return t->Turn(kFrameTurn, Space::World);
        // What Turn does then: the local rotation turned and normalised, as a piece in step
        // turned it already this frame, or worked out now.
        const Quaternion now = t->localRotation();
        const Phase& ph = phases_[p.phase];
        t->SetLocalRotationAsIs(ph.frame == frame && SameBits(ph.from, now) ? ph.to : LocalTurn(now, p.phase, frame));
    });
}
