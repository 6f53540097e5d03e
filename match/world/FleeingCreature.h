#pragma once
// What the people and animals on the map share: every frame (`Run`) they look at the player's
// tornado, take fright when it comes near from the side their kind fears, run from it while it
// stays near and show their calm animation when it has gone. They react to the player only.
// Each kind gives its own rule (Chick_Control, OrdinaryPerson_Control, SoldierPerson_Control).
//
// On a match map a CreatureCrowd steps them: each frame only the creatures near the player, the
// ones still settling and the ones a tornado touched; a calm creature out of reach would change
// nothing by its step. Without a crowd each creature steps itself.
#include <algorithm>
#include <string>
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

class Player_Control;
class CreatureCrowd;

/// A kind's rule at the player's level W: distances in units, k per frame.
struct FleeRule {
    float alarmBelow = 0.0f;     ///< alarmed when closer than this ...
    bool alarmWhenFacing = false;///< ... and the angle is under 80 (else over 80)
    float fleeBelow = 0.0f;      ///< flees while closer than this and alarmed
    float k = 0.0f;              ///< per-frame step: k × (creature − player), not normalised
    bool faceAway = false;       ///< turns its back to the player while fleeing
    const std::string* param = nullptr;  ///< the animator's integer parameter
    int idleValue = 0;           ///< its value when not fleeing (2 while fleeing)
    bool calmsDown = true;       ///< the alarm clears when not fleeing

    /// The farthest the player can be and still matter.
    float Reach() const { return std::max(alarmBelow, fleeBelow); }
};

class FleeingCreature : public Behaviour {
public:
    static constexpr int kFleeValue = 2;     ///< the animator value while fleeing
    static constexpr float kAngleRule = 80;  ///< degrees

    Ref<Transform> player;  ///< the scene object "Player"
    Ref<Animator> atr;      ///< the object's animator
    bool isRun = false;     ///< alarmed

    /// The per-frame step.
    void Run();
    /// Clears the alarm.
    void RestAwake() { isRun = false; }

    /// The kind's rule at player level W.
    virtual FleeRule Rule(int W) const = 0;
    /// Whether the per-frame step runs at all now.
    virtual bool Steps() const { return true; }
    /// The angle (0 to 180 degrees) between the creature's forward direction and the way to p.
    float AngleTo(const Vector3& p) const;
    /// True when the step would change nothing now and for as long as the player stays out of
    /// `Reach` and no contact comes: calm (or a soldier), idle, out of reach, and not in the
    /// middle of a swallow.
    bool Settled() const;
    /// The farthest the player can be and still matter to this creature at level W.
    float Reach(int W) const;
    /// The calm half of the step, for the frames a crowd left a settled creature alone.
    void CalmStep();

protected:
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    /// A collider tagged "Player" entered (people and soldiers scream and take fright).
    virtual void PlayerEntered() {}
    /// A collider tagged "Player" left while the object is being swallowed.
    virtual void PlayerLeftWhileSwallowed() { isRun = false; }
    int PlayerLevel() const;
    void SetAnim(const FleeRule& r, int value);
    /// The calm half of a step under the rule `r` of this frame.
    void Calm(const FleeRule& r);

private:
    friend class CreatureCrowd;
    Ref<Player_Control> playerCs_;   ///< the player's behaviour, for its level
    Ref<Collider> own_;              ///< the object's own collider
    bool joined_ = false;            ///< stepped by the crowd
    bool awake_ = false;             ///< on the crowd's list of creatures stepped every frame
    long long lastStep_ = -1;        ///< the frame of the last step
    Ref<Animator> animWritten_;      ///< the animator it last wrote its parameter to ...
    int animValue_ = 0;              ///< ... and the value
};
