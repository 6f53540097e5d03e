/*
 * Scales each frame's turn by its duration, so frame rate does not change the speed.
 */
#include "match/world/Rotate.h"

#include "platform/core/Time.h"

void Rotate::Update() { transform->Rotate(vec3::up, Rot * Time::deltaTime(), Space::World); }
