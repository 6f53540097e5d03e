#include "platform/anim/Animator.h"
#include <cmath>
#include "platform/core/Time.h"

void Animator::Start() {
    baseScale_ = transform->localScale();
    basePosition_ = transform->localPosition();
}

void Animator::Update() {
    if (clip.empty() || speed == 0.0f || period <= 0.0f) return;
    phase_ += Time::unscaledDeltaTime() * speed / period;
    phase_ -= std::floor(phase_);
    float s = std::sin(phase_ * 6.2831853f);
    if (clip == "pulse") transform->SetLocalScale(baseScale_ * (1.0f + amplitude * s));
    else if (clip == "bob") transform->SetLocalPosition(basePosition_ + Vector3(0, amplitude * 100.0f * s, 0));
    else if (clip == "spin") transform->SetLocalEulerAngles(Vector3(0, 0, -phase_ * 360.0f));
}
