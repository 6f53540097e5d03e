#pragma once
// Spins an ornament by `speed` degrees a frame about the world forward axis (a pinwheel).
#include "platform/core/GameObject.h"

class WinCanRot final : public Behaviour {
public:
    int speed = 10;  ///< degrees per frame

    FIELDS(WinCanRot, speed)

protected:
    void Update() override;

private:
    // One frame's turn, worked out again only when `speed` changes (the one at rest is no turn).
    Quaternion turn_{1.0f, 0.0f, 0.0f, 0.0f};
    int turnSpeed_ = 0;
};
