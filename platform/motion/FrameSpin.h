#pragma once
// Turns that only the eye sees: an object listed here turns about the world up axis by a fixed
// number of degrees every frame, and the turns are put on its transform just before a frame is
// drawn. Nothing in the game reads these angles, so a headless run (which draws nothing) skips
// the work, and a window shows the same spin as turning the object every frame would.
#include "platform/core/Transform.h"

namespace FrameSpin {
/// Starts turning t by `degreesPerFrame` every frame from this frame on (again: new rate).
void Add(Transform* t, float degreesPerFrame);
/// Stops turning t, leaving it at the angle its frames so far have given it.
void Remove(Transform* t);
/// Puts the pending turns of the current engine's objects on their transforms.
void Apply();
/// Objects turning in the current engine.
size_t Count();
} // namespace FrameSpin
