#include "match/world/GoldRot.h"

void GoldRot::Update() {
    // One frame's turn, worked out once: 150 gold pieces a frame need no sine and cosine each.
    static const Quaternion kFrameTurn = glm::angleAxis(glm::radians(kDegreesPerFrame), glm::normalize(vec3::up));
    transform->Turn(kFrameTurn, Space::World);
}
