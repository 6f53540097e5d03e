#pragma once
// Spins an object about the world up axis at `Rot` degrees per second of game time.
#include "platform/core/GameObject.h"

class Rotate : public Behaviour {
public:
    float Rot = 80.0f;  ///< degrees per second

    FIELDS(Rotate, Rot)

protected:
    void Update() override;
};
