#pragma once
// Spins a gold piece or ornament by 2 degrees a frame about the world up axis.
#include "platform/core/GameObject.h"

class GoldRot : public Behaviour {
public:
    COMPONENT(GoldRot)

protected:
    void Update() override;
};
