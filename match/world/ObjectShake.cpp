#include "match/world/ObjectShake.h"

#include "platform/core/Random.h"

void ObjectShake::Awake() {
    if (!camTransform) camTransform = transform;
}

void ObjectShake::OnEnable() {
    if (camTransform) originalPos = camTransform->localPosition();
}

void ObjectShake::Update() {
    if (!camTransform) return;
    // An object on a route keeps moving: jitter around where the route has put it.
    if (CompareTag("SplineMove")) originalPos = camTransform->localPosition();
    if (shake > 0.0f) {
        camTransform->SetLocalPosition(originalPos + Random::insideUnitSphere() * shakeAmount);
    } else {
        camTransform->SetLocalPosition(originalPos);
        shake = 0.0f;
    }
}
