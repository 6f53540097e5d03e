/*
 * Turns parts of scenery according to the player's level and distance. Each Start looks up its
 * part and the player once; the Update methods pass both to the shared Spin, which writes the
 * distance and the turn back into the component. The tank does the lookup only.
 */
#include "match/world/ReactiveSpinner.h"

#include "match/player/Player_Control.h"
#include "platform/core/Time.h"

namespace spinner {

// Tries the player's own instance first; the search by name is the fallback.
Transform* FindPlayer() {
    Player_Control* pc = Player_Control::_instance.get();
    if (pc && pc->gameObject->name == "Player") return pc->transform;
    GameObject* p = GameObject::Find("Player");
    return p ? p->transform : nullptr;
}

void Spin(Transform* part, Transform* player, const Vector3& axis, float& dis, float& Rotforce) {
    // Turned a step a frame while the game runs; while time stands (the results on screen) it stands too.
    if (!part || !player || Time::Stands()) return;
    dis = vec3::Distance(part->position(), player->position());
    // Out of reach, Rotforce keeps its last value although dis is fresh.
    if (dis >= kOutOfReach) return;
    const Player_Control* pc = player->gameObject->GetComponent<Player_Control>();
    const int L = pc ? pc->windLevel : 1;
    // L 2 at distance 25 gives (2 − 1) × 2 = 2 degrees; beyond 50 the turn reverses.
    Rotforce = Turn(L, dis);
    part->Rotate(axis * Rotforce, Space::Self);
}

}  // namespace spinner

void Aircraft_Control::Start() {
    rotor = transform->Find("rotor_main");
    player = spinner::FindPlayer();
}
void Aircraft_Control::Update() { spinner::Spin(rotor.get(), player.get(), vec3::up, dis, Rotforce); }

void Radar_Control::Start() {
    rotor = transform->Find("radar_turret");
    player = spinner::FindPlayer();
}
void Radar_Control::Update() { spinner::Spin(rotor.get(), player.get(), vec3::up, dis, Rotforce); }

void WinDmill_Control::Start() {
    // Without a child winPole is null and Spin returns at once.
    winPole = transform->childCount() > 0 ? transform->GetChild(0) : nullptr;
    player = spinner::FindPlayer();
}
void WinDmill_Control::Update() { spinner::Spin(winPole.get(), player.get(), vec3::forward, dis, Rotforce); }

void Tank_Control::Start() {
    tankHead = transform->Find("turret");
    player = spinner::FindPlayer();
}
