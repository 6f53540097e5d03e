#pragma once
// Everything on the map a tornado can take: people, animals, vehicles, buildings, gold pieces.
// A tornado whose level is above the object's size class swallows it: the object spirals up
// around that tornado, shrinking and spinning, the tornado gains its experience on the first
// step, then the object is hidden under the map and stands again at its place 15 s later.
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "match/player/Player_Control.h"

class Enemy_Control;

/// Size classes; a tornado of level L swallows classes below L (TornadoRules.h).
enum class GameObjectType : int {
    pinhead = 0,
    centreObject = 1,
    SmallBuliding = 2,
    BigBuliding = 3,
    SuperBigBuliding = 4,
};

class Object_Control final : public Behaviour {
public:
    GameObjectType ObjectType = GameObjectType::pinhead;  ///< size class (from the scene)
    Ref<Transform> player;             ///< the scene object "Player"
    Ref<Player_Control> playerCs;      ///< its behaviour
    Vector3 pos{0.0f};                 ///< world position when set up
    Vector3 rot{0.0f};                 ///< world rotation (Euler degrees) when set up
    Vector3 scale{1.0f};               ///< local scale when set up
    bool isRoolUp = false;             ///< being swallowed (set by the swallowing tornado)
    bool isAddScore = true;            ///< the next spiral step is the first one
    bool isTrgger = false;             ///< touched since last hidden; the spiral runs while set
    float destroyTime = 1.0f;          ///< base delay before hiding
    int score = 0;                     ///< points and experience the object is worth
    Ref<Transform> Go;                 ///< the latest toucher; while swallowed, the tornado

    /// The points of a size class: 1, 3, 6, 12, 30; -1 outside 0..4.
    static int ScoreOf(GameObjectType type);

    /// One spiral step towards the player.
    void UnderAttack();
    /// One spiral step towards the rival tornado `o`.
    void Enemy_UnderAttack(Transform* o);
    /// Hides the object under the map.
    void GameObjColse();
    /// Brings the object back to its place.
    void GameObjectReturn();
    /// Sets `score` from the size class.
    void SetAddScore();
    /// A tornado of `level` touches the object: it is marked to be swallowed (a route it drives
    /// stops), or shakes, or nothing, by the swallow-or-shake rule. Its points are the tornado's
    /// own business.
    void TouchedBy(int level);

    FIELDS(Object_Control, ObjectType, player, playerCs, pos, rot, scale, isRoolUp, isAddScore, isTrgger,
           destroyTime, score, Go)
    CALLS(GameObjColse, GameObjectReturn, SetAddScore, UnderAttack)

protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;

private:
    /// The object's own collider: the first of box, capsule, sphere, mesh.
    Collider* OwnCollider() const;
    /// Steps 1 to 4 of a spiral step around `center` at level `level`.
    void SpiralStep(const Vector3& center, int level);

    bool switchedOff_ = false;  ///< a contact switched the collider off, and no swallow has ended since
    Ref<Enemy_Control> rival_;   ///< the behaviour of the rival swallowing it, once looked up
};
