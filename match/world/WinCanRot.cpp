#include "match/world/WinCanRot.h"

void WinCanRot::Update() { transform->Rotate(vec3::forward, static_cast<float>(speed), Space::World); }
