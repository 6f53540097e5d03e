#pragma once
// Keeps the camera pivot "CameraPoint" on the player's tornado (position only; it doesn't turn).
#include "platform/core/GameObject.h"

class MainCameraManage : public Behaviour {
public:
    Ref<Transform> cameraPoint;  ///< the scene object "CameraPoint"
    Ref<Transform> player;       ///< the scene object "Player"

    FIELDS(MainCameraManage, cameraPoint, player)

protected:
    void Awake() override;
    void LateUpdate() override;
};
