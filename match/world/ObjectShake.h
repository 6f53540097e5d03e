#pragma once
// The jitter of an object a tornado touches but cannot swallow yet. Added when the contact starts
// and removed when it ends; nothing lowers `shake`, so it jitters until removed.
#include "platform/core/GameObject.h"

class ObjectShake final : public Behaviour {
public:
    Ref<Transform> camTransform;   ///< what shakes; the object's own transform when empty
    float shake = 2.0f;            ///< shakes while above 0
    float shakeAmount = 0.1f;      ///< jitter radius
    float decreaseFactor = 1.0f;   ///< kept for the scene; not used
    Vector3 originalPos{0.0f};     ///< local position the jitter is around

    FIELDS(ObjectShake, camTransform, shake, shakeAmount, decreaseFactor, originalPos)

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
};
