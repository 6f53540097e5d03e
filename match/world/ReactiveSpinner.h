#pragma once
// Rotors, radar dishes and windmill sails that spin with the player's level and nearness: every
// frame, with d the distance from the spinning part to the player and L the player's level, a
// part closer than 100 turns by (L − 0.04 d) × L degrees (negative: the other way) about its own
// up axis (rotors, dishes) or its own forward axis (windmill sails); farther, it keeps its angle.
#include "platform/core/GameObject.h"

class Player_Control;

namespace spinner {
constexpr float kOutOfReach = 100.0f;
/// Degrees per frame at level L and distance d (d < 100).
inline float Turn(int L, float d) { return (static_cast<float>(L) - 0.04f * d) * static_cast<float>(L); }
/// The scene object "Player" (its transform) and its behaviour, for the spinners' start.
Transform* FindPlayer();
/// One frame of a spinner: `dis` and `Rotforce` updated, `part` turned about `axis` (local).
void Spin(Transform* part, Transform* player, const Vector3& axis, float& dis, float& Rotforce);
}  // namespace spinner

/// A helicopter: spins its child "rotor_main".
class Aircraft_Control final : public Behaviour {
public:
    Ref<Transform> rotor;
    Ref<Transform> player;
    float Rotforce = 0.0f;
    float dis = 0.0f;

    FIELDS(Aircraft_Control, rotor, player, Rotforce, dis)

protected:
    void Start() override;
    void Update() override;
};

/// A radar: spins its child "radar_turret".
class Radar_Control final : public Behaviour {
public:
    Ref<Transform> rotor;
    Ref<Transform> player;
    float Rotforce = 0.0f;
    float dis = 0.0f;

    FIELDS(Radar_Control, rotor, player, Rotforce, dis)

protected:
    void Start() override;
    void Update() override;
};

/// A windmill: spins its first child (the sails) about their forward axis.
class WinDmill_Control final : public Behaviour {
public:
    Ref<Transform> winPole;
    Ref<Transform> player;
    float Rotforce = 0.0f;
    float dis = 0.0f;

    FIELDS(WinDmill_Control, winPole, player, Rotforce, dis)

protected:
    void Start() override;
    void Update() override;
};

/// A tank: knows its child "turret" and the player; it does nothing every frame.
class Tank_Control final : public Behaviour {
public:
    Ref<Transform> tankHead;
    Ref<Transform> player;

    FIELDS(Tank_Control, tankHead, player)

protected:
    void Start() override;
};
