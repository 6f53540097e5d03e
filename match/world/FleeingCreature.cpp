#include "match/world/FleeingCreature.h"

#include <algorithm>
#include <cmath>
#include "match/player/Object_Control.h"
#include "match/player/Player_Control.h"
#include "match/world/CreatureCrowd.h"
#include "platform/core/Time.h"

void FleeingCreature::Start() {
    // The player of the match is the scene object "Player".
    if (GameObject* p = Player_Control::ScenePlayer(gameObject->world())) {
        player = p->transform;
        playerCs_ = p->GetComponent<Player_Control>();
    }
    atr = GetComponent<Animator>();
    if (auto* c = GetComponent<BoxCollider>()) own_ = c;
    else if (auto* c2 = GetComponent<CapsuleCollider>()) own_ = c2;
    else if (auto* c3 = GetComponent<SphereCollider>()) own_ = c3;
}

void FleeingCreature::Update() {
    if (CreatureCrowd* crowd = CreatureCrowd::_instance.get()) {
        crowd->Join(this);
        Behaviour::Update();  // the crowd steps it from now on
        return;
    }
    Run();
}

void FleeingCreature::OnEnable() {
    if (!joined_) return;
    // Frames spent switched off are no frames of its own: nothing to catch up on.
    lastStep_ = Time::frameCount() - 1;
    if (CreatureCrowd* crowd = CreatureCrowd::_instance.get()) crowd->Wake(this);
}

int FleeingCreature::PlayerLevel() const {
    const Player_Control* pc = playerCs_.get();
    return pc ? pc->windLevel : 1;
}

float FleeingCreature::AngleTo(const Vector3& p) const {
    const Vector3 a = transform->forward();
    const Vector3 b = p - transform->position();
    const float den = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (den < 1e-15f) return 0.0f;
    const float c = std::clamp(glm::dot(a, b) / den, -1.0f, 1.0f);
    return glm::degrees(std::acos(c));
}

void FleeingCreature::SetAnim(const FleeRule& r, int value) {
    // Only the creature writes its parameter: a value it wrote already needs no new write.
    Animator* a = atr.get();
    if (!a || !r.param) return;
    if (a == animWritten_.get() && value == animValue_) return;
    a->SetInteger(*r.param, value);
    animWritten_ = a;
    animValue_ = value;
}

void FleeingCreature::Run() {
    if (!Steps()) return;
    Transform* p = player.get();
    if (!p) return;
    const FleeRule r = Rule(PlayerLevel());
    const Vector3 target = p->position();
    const Vector3 self = transform->position();
    const float d = vec3::Distance(self, target);
    // 1. Fright: near enough, on the side the kind fears (an alarmed creature needs no look).
    if (!isRun && d < r.alarmBelow) {
        const float angle = AngleTo(target);
        if (r.alarmWhenFacing ? angle < kAngleRule : angle > kAngleRule) isRun = true;
    }
    // 2. Flight: k times the way from the player (not normalised: the farther, the faster),
    // this frame; then the creature faces the player at its own height, a soldier turns its back.
    if (d < r.fleeBelow && isRun) {
        transform->Translate((self - target) * r.k, Space::World);
        SetAnim(r, kFleeValue);
        const Vector3 now = transform->position();
        transform->LookAt(Vector3(target.x, now.y, target.z));
        if (r.faceAway) transform->Rotate(Vector3(0.0f, -180.0f, 0.0f));
        return;
    }
    // 3. Calm.
    Calm(r);
}

void FleeingCreature::CalmStep() {
    if (Steps()) Calm(Rule(PlayerLevel()));
}

void FleeingCreature::Calm(const FleeRule& r) {
    SetAnim(r, r.idleValue);
    if (r.calmsDown) isRun = false;
}

float FleeingCreature::Reach(int W) const { return Rule(W).Reach(); }

bool FleeingCreature::Settled() const {
    if (!Steps()) return true;
    // A collider switched off means a tornado took it: while it spirals up the swallow moves it
    // (awake); once hidden under the map only its return moves it, and that switches the
    // collider back on where the crowd's search sees it.
    const Collider* own = own_.get();
    if (own && !own->isEnabled()) {
        const Object_Control* oc = GetComponent<Object_Control>();
        if (!oc || oc->isTrgger || oc->isRoolUp) return false;
    }
    const FleeRule r = Rule(PlayerLevel());
    if (r.calmsDown && isRun) return false;
    const Animator* a = atr.get();
    if (a && r.param && (a != animWritten_.get() ? a->GetInteger(*r.param) : animValue_) != r.idleValue) return false;
    const Transform* p = player.get();
    return !p || vec3::Distance(transform->position(), p->position()) >= r.Reach();
}

void FleeingCreature::OnTriggerEnter(Collider& other) {
    // Any tornado's touch may be the start of a swallow that moves the creature: awake it.
    if (joined_)
        if (CreatureCrowd* crowd = CreatureCrowd::_instance.get()) crowd->Wake(this);
    if (other.CompareTag("Player")) PlayerEntered();
}

void FleeingCreature::OnTriggerExit(Collider& other) {
    if (joined_)
        if (CreatureCrowd* crowd = CreatureCrowd::_instance.get()) crowd->Wake(this);
    if (!other.CompareTag("Player")) return;
    const Object_Control* oc = GetComponent<Object_Control>();
    if (oc && oc->isRoolUp) PlayerLeftWhileSwallowed();
}
