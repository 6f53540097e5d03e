#include "match/world/WinCanRot.h"

void WinCanRot::Update() {
    if (speed != turnSpeed_) {
        turn_ = glm::angleAxis(glm::radians(static_cast<float>(speed)), glm::normalize(vec3::forward));
        turnSpeed_ = speed;
    }
    transform->Turn(turn_, Space::World);
}
