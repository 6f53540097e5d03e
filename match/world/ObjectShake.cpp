#include "match/world/ObjectShake.h"

#include "platform/core/Random.h"
#include "platform/core/Time.h"

void ObjectShake::Awake() {
    if (!camTransform) camTransform = transform;
}

void ObjectShake::OnEnable() {
    if (!camTransform) return;
    originalPos = camTransform->localPosition();
    jitter_ = Vector3(0.0f);
    placed_ = originalPos;
}

void ObjectShake::Update() {
    // While time stands (the match over, the results on screen) the jitter stays where it is,
    // as everything else does.
    if (!camTransform || Time::Stands()) return;
    // Whatever moved the object since its last jitter (its route, its bobbing) moved it from where
    // the jitter had put it: the place to jitter around moves with it, and last frame's jitter
    // comes off, so the shake never adds up.
    const Vector3 now = camTransform->localPosition();
    if (now != placed_) originalPos = now - jitter_;
    if (shake > 0.0f) {
        jitter_ = Random::insideUnitSphere() * shakeAmount;
    } else {
        jitter_ = Vector3(0.0f);
        shake = 0.0f;
    }
    placed_ = originalPos + jitter_;
    camTransform->SetLocalPosition(placed_);
}
