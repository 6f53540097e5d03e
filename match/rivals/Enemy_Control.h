#pragma once
// A computer-controlled rival tornado: every physics step it keeps inside the map and, by its
// behaviour type, pursues a smaller tornado, flees a larger one, forages for something it can
// swallow or wanders. It grows by levels, eats and is eaten, and comes back 5 s after it was eaten.
#include <string>
#include <vector>
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/ui/UI.h"
#include "match/player/ParticlesSize.h"
#include "match/player/Player_Control.h"

class Enemy_Control final : public Behaviour {
public:
    Ref<Transform> canvas;                 ///< the direct child "Canvas" (name label)
    Ref<Text> enemyName_Text;              ///< nickname label (template)
    Ref<Transform> easyCanvas;             ///< "BriskoControlsCanvas": parent of defeat notices
    int windLevel = 1;                     ///< level 1..5
    int exp = 10;                          ///< experience needed for the next level
    int currentExp = 0;                    ///< experience gathered at this level
    float moveSpeed = 0.16f;               ///< distance per physics step (pursue, flee, approach, wander)
    int Rnum = 1;                          ///< wander direction code 1..8
    int charact4Num = 0;                   ///< type 4 attitude to a nearby player: 1 hunt, 2 avoid
    int timer = 0;                         ///< pursuit step counter, shared by every pursuit
    int radius = 0;                        ///< forage search radius (set at spawn)
    int characterNum = 0;                  ///< behaviour type 1..4 (set at spawn)
    Ref<Player_Control> playerCs;          ///< the player tornado
    Ref<Transform> player;                 ///< the scene object "Player"
    Ref<ParticlesSize> particlesSize;      ///< particle scaler of the tornado effect
    Ref<GameObject> TornadoEffect;         ///< the tornado effect (child index 1)
    Ref<GameObject> invincible_Panel;      ///< shield marker (template)
    Ref<Collider> co;                      ///< collider of the rival that ate this one
    std::string torName;                   ///< name of the tornado effect object
    bool isPursue = true;                  ///< pursuit allowed (false during the 3 s cool-down)
    bool isInvincible = false;             ///< shielded after a return
    bool isControlShowTornadoEffect = true;///< distance culling of the effect is on
    bool isRamRun = false;                 ///< wander lock: the wander step does not approach the player
    Ref<Image> SliderValueImage;           ///< experience bar (template)
    int minute = 0;                        ///< points
    int moveRnum = 0;                      ///< 1: the wander step may approach the player, 2: it may not

    /// One level-up (after an experience gain fills the bar).
    void UpgradeFill();
    /// Experience gain of n (TornadoRules.h); a full bar runs UpgradeFill. Nothing while the
    /// rival waits to come back. True when it levelled up.
    bool AddExp(int n);
    /// Schedules the return (Resurgence) in 5 s.
    void DelayedCarate();
    /// 5 s shield.
    void StartInvincible();
    void CloseInvincible();
    /// Turns the distance culling of the effect back on.
    void CloseEffect();
    /// Brings an eaten rival back at level 1 at a random point, shielded.
    void Resurgence();
    /// Ends the pursuit cool-down.
    void GoNoPursue();
    /// Releases the wander lock.
    void Con();
    /// Shows the defeat notice naming the rival in `co` as the winner.
    void CerateStruckPanel();
    /// Every 4 s: new wander direction and attitudes.
    Routine UpdateRandomNum();
    /// Keeps the rival inside the map rectangle.
    void AstrictScope();
    /// Forage: move toward the nearest swallowable object in `radius`, else wander.
    void RT();
    /// Wander: edge steering, then approach the player, or flee / take a wander step.
    void Move();
    /// One step in the direction of `Rnum`.
    void RomdanMove();
    /// Hides the tornado effect 35 units or more from the player, shows it nearer.
    void ShowEffect();

    FIELDS(Enemy_Control, canvas, enemyName_Text, easyCanvas, windLevel, exp, currentExp, moveSpeed, Rnum,
           charact4Num, timer, radius, characterNum, playerCs, player, particlesSize, TornadoEffect,
           invincible_Panel, co, torName, isPursue, isInvincible, isControlShowTornadoEffect, isRamRun,
           SliderValueImage, minute, moveRnum)
    CALLS(GoNoPursue, Con, CloseInvincible, CloseEffect, Resurgence, CerateStruckPanel, DelayedCarate,
          UpgradeFill, StartInvincible)
    ROUTINES(UpdateRandomNum)

protected:
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

public:
    /// The movement decision of one physics step (FixedUpdate makes it).
    void Decide();
    /// Eaten and not back yet: out of play, nothing credits it.
    bool isWaitingReturn() const { return waitingReturn_; }

private:
    /// Eaten and parked under the map until Resurgence. Two rivals eaten within 5 s of each other
    /// wait at the same spot; without this the smaller would be "eaten" again down there (a second
    /// defeat notice, a second return that resets it after it is back in play).
    bool waitingReturn_ = false;
    /// The label canvas's place under the rival before its first level-up (a return puts it back).
    Vector3 canvasAtLevelOne_{0.0f};
    bool canvasAtLevelOneKnown_ = false;
    /// What the nearby-object scan found this step (kept to reuse its storage: it runs every step).
    std::vector<Collider*> scanHits_;

    /// Pursue `target` with speed `s` and counter limit `n`.
    void Pursue(Transform* target, float s, int n);
    void Flee(Transform* target);
    void Approach(Transform* target);
    /// Scan playerList for the first other rival closer than `r`.
    void RivalScan(float r, float s, int n);
    bool PlayerDead() const;
    /// Sets the local scale with the label canvas taken off meanwhile, so it keeps its size.
    void ScaleKeepingLabel(const Vector3& scale);
    float DistanceToPlayer() const;
};
