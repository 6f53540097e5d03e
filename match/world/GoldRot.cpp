#include "match/world/GoldRot.h"

void GoldRot::Update() { transform->Rotate(vec3::up, kDegreesPerFrame, Space::World); }
