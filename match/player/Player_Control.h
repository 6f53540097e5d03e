#pragma once
// The player's tornado, the scene object "Player": its level and experience, its points, the
// gold and rivals it has taken, its death and its shield after a revival. The joystick moves the
// object; this behaviour keeps it on the map, levels it up, pulls the camera back as it grows,
// makes buildings that hide it see-through, and handles what it touches.
#include <string>
#include "platform/core/GameObject.h"
#include "platform/input/VirtualJoystick.h"
#include "platform/physics/Collider.h"
#include "platform/ui/UI.h"
#include "match/player/ParticlesSize.h"

class Player_Control final : public Behaviour {
public:
    static inline Ref<Player_Control> _instance;  ///< the player tornado
    /// The scene object "Player" of `world`, as GameObject::Find gives it. Thousands of objects
    /// ask in a match's first frames, so the tornado's own record of itself stands in for the
    /// search when it is that object (active, named so, in that world).
    static GameObject* ScenePlayer(World& world);

    Ref<ParticlesSize> particlesSize;  ///< growth-visual scaler of the tornado effect (child 1)
    Ref<Transform> camera;             ///< the camera under "CameraPoint"
    Ref<Transform> rayPoint;           ///< the point on the tornado that must stay visible
    Ref<Transform> rayGameObject;      ///< the object drawn see-through now, or none
    Ref<Collider> co;                  ///< collider of the rival eaten last
    int windLevel = 1;                 ///< level, 1 to 5
    int exp = 10;                      ///< experience needed for the next level
    int currentExp = 0;                ///< experience gathered towards it
    Vector3 newCameraPos{0.0f};        ///< where the camera goes after a level-up
    int goldCount = 0;                 ///< gold pieces taken in this match
    int minute = 0;                    ///< points
    Ref<Transform> canvas;             ///< the HUD canvas
    int beatCount = 0;                 ///< rivals eaten in this match
    std::string playerName;            ///< the nickname on the label
    Ref<VirtualJoystick> etc;          ///< the joystick that drives "Player"
    bool isUpdateCmaeraPos = false;    ///< the camera is moving to newCameraPos
    bool isDie = false;                ///< eaten and not yet revived
    bool isInvincible = false;         ///< rivals cannot eat the player
    bool isTrigger1 = false;           ///< hint checkpoint one passed
    bool isTrigger2 = false;           ///< hint checkpoint two passed
    Ref<Image> SliderValueImage;       ///< experience bar
    Ref<Text> beatCount_Text;          ///< rivals eaten, on the HUD
    Ref<GameObject> playerMsgPanel;    ///< name and points label above the tornado
    Ref<Text> playerName_Text;         ///< the nickname on that label
    Ref<GameObject> invincible_Panel;  ///< shown while invincible
    Ref<GameObject> fzText;            ///< first-match hint text

    /// Keeps the tornado inside the map rectangle.
    void AstrictScope();
    /// Writes the points into the player's own leaderboard row.
    void UpdateMinuteShowText();
    /// Experience gain of n: the bar grows by n / exp; a full bar empties (whatever was beyond the
    /// threshold is dropped) and UpgradeFill runs. True when it did.
    bool AddExp(int n);
    /// One level up (at most level 5).
    void UpgradeFill();
    /// Level 1 from a clean start (spawn and revival): level, experience and the label's height.
    void BackToLevelOne();
    /// 5 s shield after a revival.
    void StartInvincible();
    void CloseInvincible();
    /// Moves `target` (the camera) towards `endPos` while a pull-back is pending.
    void CameraUpdatePos(Transform* target, const Vector3& endPos);
    /// Draws a building that hides the tornado and is too big to swallow see-through.
    void RadialDetectionKeep();
    /// The struck panel naming the player as winner over the rival in `co`.
    void CerateStruckPanel();

    FIELDS(Player_Control, particlesSize, camera, rayPoint, rayGameObject, co, windLevel, exp, currentExp,
           newCameraPos, goldCount, minute, canvas, beatCount, playerName, etc, isUpdateCmaeraPos, isDie,
           isInvincible, isTrigger1, isTrigger2, SliderValueImage, beatCount_Text, playerMsgPanel,
           playerName_Text, invincible_Panel, fzText)
    CALLS(CloseInvincible, CerateStruckPanel, StartInvincible, UpgradeFill, AstrictScope, UpdateMinuteShowText,
          RadialDetectionKeep)

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    /// Gives the see-through object its opaque look back and forgets it.
    void RestoreRayObject();

    Vector3 labelAtLevelOne_{0.0f};      ///< the label's place before the first level-up
    bool labelAtLevelOneKnown_ = false;
};
