#include "match/world/GoldRot.h"

#include "platform/motion/FrameSpin.h"

void GoldRot::OnEnable() { FrameSpin::Add(transform, kDegreesPerFrame); }
void GoldRot::OnDisable() { FrameSpin::Remove(transform); }
void GoldRot::OnDestroy() { FrameSpin::Remove(transform); }
