#pragma once
// Spins an ornament by `speed` degrees a frame about the world forward axis (a pinwheel).
#include "platform/core/GameObject.h"

class WinCanRot final : public Behaviour {
public:
    int speed = 10;  ///< degrees per frame

    FIELDS(WinCanRot, speed)

protected:
    void Update() override;
};
