#pragma once
// The jitter of an object a tornado touches but cannot swallow yet. Added when the contact starts
// and removed when it ends; nothing lowers `shake`, so it jitters until removed. The jitter is an
// offset around where the object is: one that moves meanwhile (on its route, bobbing) keeps
// moving, and the jitter never adds up.
#include "platform/core/GameObject.h"

class ObjectShake final : public Behaviour {
public:
    Ref<Transform> camTransform;   ///< what shakes; the object's own transform when empty
    float shake = 2.0f;            ///< shakes while above 0
    float shakeAmount = 0.1f;      ///< jitter radius
    float decreaseFactor = 1.0f;   ///< kept for the scene; not used
    Vector3 originalPos{0.0f};     ///< local position the jitter is around (follows a moving object)

    FIELDS(ObjectShake, camTransform, shake, shakeAmount, decreaseFactor, originalPos)

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    Vector3 jitter_{0.0f};  ///< the offset it put on the object last
    Vector3 placed_{0.0f};  ///< the local position it left the object at
};
