#pragma once
// Spins a gold piece or ornament by 2 degrees a frame about the world up axis, in its update, so
// that a match plays the same headless and in a window.
#include "platform/core/GameObject.h"

class GoldRot : public Behaviour {
public:
    COMPONENT(GoldRot)
    static constexpr float kDegreesPerFrame = 2.0f;

protected:
    void Update() override;
};
