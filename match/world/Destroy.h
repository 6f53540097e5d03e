#pragma once
// A short-lived effect: its object is destroyed `lifetime` seconds of game time after it is
// created. (The class shares its name with the engine's Destroy call: write `class Destroy` to
// name the type, as in AddComponent<class Destroy>().)
#include "platform/core/GameObject.h"

class Destroy final : public Behaviour {
public:
    float lifetime = 2.0f;  ///< seconds

    FIELDS(Destroy, lifetime)

protected:
    void Start() override;
};
