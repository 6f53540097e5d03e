#include "match/world/WinCanRot.h"

#include "platform/core/Time.h"

void WinCanRot::Update() {
    if (Time::Stands()) return; // a step a frame while the game runs
    if (speed != turnSpeed_) {
        turn_ = glm::angleAxis(glm::radians(static_cast<float>(speed)), glm::normalize(vec3::forward));
        turnSpeed_ = speed;
    }
    transform->Turn(turn_, Space::World);
}
