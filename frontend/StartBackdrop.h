#pragma once
// The start screen's backdrop: the player's own tornado (the selected skin and pedestal) wanders
// over a corner of the city while the camera circles it slowly. Fixed steps per frame.
#include "platform/core/GameObject.h"

class StartBackdrop : public Behaviour {
public:
    Ref<Transform> tornado;   ///< holder of the tornado effect
    Ref<Transform> pivot;     ///< the camera hangs from it
    Vector3 centre{0.0f};     ///< the middle of the corner
    float orbitStep = 0.06f;  ///< camera degrees per frame
    float wanderRadius = 9.0f;
    int frame = 0;
    int wornSkin = 0;         ///< the skin and pedestal the tornado wears now
    int wornPedestal = 0;

    /// Puts the selected skin and pedestal on the tornado (again).
    void Dress();

    FIELDS(StartBackdrop, tornado, pivot, centre, orbitStep, wanderRadius, frame, wornSkin, wornPedestal)

protected:
    void Start() override;
    void Update() override;
};
