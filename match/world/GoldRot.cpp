#include "match/world/GoldRot.h"

void GoldRot::Update() { transform->Rotate(vec3::up, 2.0f, Space::World); }
