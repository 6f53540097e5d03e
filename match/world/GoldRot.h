#pragma once
// Spins a gold piece or ornament by 2 degrees a frame about the world up axis. The spin is for
// the eye only: it is put on the transform when a frame is drawn (FrameSpin).
#include "platform/core/GameObject.h"

class GoldRot : public Behaviour {
public:
    COMPONENT(GoldRot)
    static constexpr float kDegreesPerFrame = 2.0f;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};
