#include "match/world/CreatureCrowd.h"

#include <algorithm>
#include "match/player/Player_Control.h"
#include "match/world/Chick_Control.h"
#include "match/world/FleeingCreature.h"
#include "match/world/OrdinaryPerson_Control.h"
#include "match/world/SoldierPerson_Control.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"

void CreatureCrowd::Awake() {
    _instance = this;
    LayerMask::DefineLayer(kLayer, "Creature");
}

namespace {
// The three kinds are final: a look-up by type tag each, no cast through the hierarchy.
FleeingCreature* CreatureOf(GameObject* go) {
    if (auto* c = go->GetComponent<OrdinaryPerson_Control>()) return c;
    if (auto* c = go->GetComponent<SoldierPerson_Control>()) return c;
    if (auto* c = go->GetComponent<Chick_Control>()) return c;
    return nullptr;
}
}  // namespace

void CreatureCrowd::Join(FleeingCreature* c) {
    if (c->joined_) return;
    c->joined_ = true;
    c->gameObject->layer = kLayer;
    baseReach_ = std::max(baseReach_, c->Reach(0));
    c->awake_ = true;
    awake_.push_back(c);
    Step(c, Time::frameCount());  // this frame's step, which the crowd has passed already
}

void CreatureCrowd::Wake(FleeingCreature* c) {
    if (!c->joined_ || c->awake_) return;
    c->awake_ = true;
    awake_.push_back(c);
}

void CreatureCrowd::Step(FleeingCreature* c, long long frame) {
    // A creature left alone for frames was calm and out of reach all that while: those steps
    // only held it calm (they matter only if something wrote its fields meanwhile).
    if (c->lastStep_ >= 0 && c->lastStep_ < frame - 1) c->CalmStep();
    c->lastStep_ = frame;
    c->Run();
}

void CreatureCrowd::Update() {
    const long long frame = Time::frameCount();
    // Everyone within reach of the player this frame.
    if (Player_Control* pc = Player_Control::_instance.get()) {
        const float radius = baseReach_ + 2.0f * static_cast<float>(pc->windLevel) + 1.0f;
        Physics::OverlapSphere(pc->transform->position(), radius, hits_, 1 << kLayer);
        for (Collider* hit : hits_)
            if (FleeingCreature* c = CreatureOf(hit->gameObject)) Wake(c);
    }
    size_t out = 0;
    for (size_t i = 0; i < awake_.size(); i++) {
        FleeingCreature* c = awake_[i].get();
        if (!c) continue;
        if (!c->isActiveAndEnabled()) {  // switched off: its OnEnable wakes it again
            c->awake_ = false;
            continue;
        }
        if (c->lastStep_ != frame) Step(c, frame);
        if (c->Settled()) {
            c->awake_ = false;
            continue;
        }
        awake_[out++] = awake_[i];
    }
    awake_.resize(out);
}
