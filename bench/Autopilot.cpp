#include "bench/Autopilot.h"

#include <cmath>
#include "match/hud/UIManager.h"
#include "match/player/Object_Control.h"
#include "match/player/Player_Control.h"
#include "match/rivals/Enemy_Control.h"
#include "platform/engine/Engine.h"
#include "platform/core/World.h"
#include "platform/input/VirtualJoystick.h"
#include "platform/physics/Physics.h"
#include "state/AllManager.h"

namespace bench {
namespace {

constexpr float kHidden = -100.0f;      // below this height a thing is out of play
constexpr float kLookAround = 30.0f;    // how far it looks for something to swallow
constexpr int kChooseEvery = 30;        // frames between choices of a target

float FlatDistance(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// How close a larger rival may come before the player turns away: it grows with its level.
float ThreatReach(int level) { return 10.0f + 4.0f * static_cast<float>(level); }

}  // namespace

Autopilot::Autopilot(Engine& engine) : engine_(engine) { AllManager::playerGold = 1000000; }

// The rivals and the gold are spawned as the match starts, at its first frame.
void Autopilot::Scan() {
    scanned_ = true;
    engine_.world().ForEachObject(
        [this](GameObject* go) {
            if (Enemy_Control* e = go->GetComponent<Enemy_Control>()) rivals_.emplace_back(e);
            return true;
        },
        true);
}

bool Autopilot::NearThreat(const Vector3& p) const {
    for (const Vector3& t : threats_)
        if (std::hypot(p.x - t.x, p.z - t.z) < t.y) return true;
    return false;
}

// It looks around as a player's eye does: what lies within reach on the screen, through the
// physics world's own sphere query.
void Autopilot::Choose() {
    Player_Control* player = Player_Control::_instance.get();
    const Vector3 at = player->transform->position();
    const int level = player->windLevel;
    target_ = nullptr;
    float best = 0.0f;
    Physics::OverlapSphere(at, kLookAround, seen_);
    for (Collider* c : seen_) {
        Object_Control* o = c->gameObject->GetComponent<Object_Control>();
        if (!o || static_cast<int>(o->ObjectType) >= level || o->isRoolUp) continue;
        const Vector3 p = o->transform->position();
        const float dx = p.x - at.x, dz = p.z - at.z;
        if (p.y < kHidden || NearThreat(p)) continue;
        const float worth = static_cast<float>(Object_Control::ScoreOf(o->ObjectType)) / (std::sqrt(dx * dx + dz * dz) + 4.0f);
        if (worth > best) {
            best = worth;
            target_ = o;
        }
    }
}

void Autopilot::Steer() {
    Player_Control* player = Player_Control::_instance.get();
    if (!player || engine_.clock.frameCount == 0) return;
    if (!scanned_) Scan();
    const World::Running running(engine_.world()); // the queries below ask this world
    if (player->isDie) {
        target_ = nullptr;
        // Give the death panel a second, as a player would, then pay for the revival.
        if (++frame_ % 60 == 0 && UIManager::_instance) {
            UIManager::_instance->OnGoldRsurgenceButton();
            if (!player->isDie) ++revivals_;
        }
        return;
    }
    VirtualJoystick* stick = player->etc.get();
    if (!stick) return;
    const Vector3 at = player->transform->position();
    const int level = player->windLevel;

    // Rivals first: run from the larger ones in reach (the nearest counting most), else chase a
    // smaller one close by.
    Vector2 away(0.0f), chase(0.0f);
    bool threatened = false;
    float nearestPrey = 1e9f;
    threats_.clear();
    for (const Ref<Enemy_Control>& ref : rivals_) {
        Enemy_Control* e = ref.get();
        if (!e) continue;
        const Vector3 p = e->transform->position();
        if (p.y < kHidden) continue;
        const float d = std::max(FlatDistance(p, at), 0.1f);
        const Vector2 to(p.x - at.x, p.z - at.z);
        if (e->windLevel > level) {
            const float reach = ThreatReach(e->windLevel);
            threats_.push_back(Vector3(p.x, reach, p.z));
            if (!player->isInvincible && d < reach) {
                threatened = true;
                away -= to / (d * d);
            }
        } else if (e->windLevel < level && d < 12.0f && d < nearestPrey) {
            nearestPrey = d;
            chase = to;
        }
    }
    Vector2 direction(0.0f);
    if (threatened) {
        direction = away;
    } else if (nearestPrey < 1e9f) {
        direction = chase;
    } else {
        if (frame_++ % kChooseEvery == 0 || (target_ && target_->isRoolUp)) Choose();
        if (Object_Control* o = target_.get()) {
            const Vector3 p = o->transform->position();
            direction = Vector2(p.x - at.x, p.z - at.z);
        } else {
            direction = Vector2(-at.x, -at.z);  // nothing in sight: head for the middle of the map
        }
    }
    const float length = glm::length(direction);
    stick->SetScriptDirection(length > 1e-3f ? direction / length : Vector2(0.0f, 1.0f));
}

}  // namespace bench
