#pragma once
// Animation controllers: integer parameters and a playback speed. An animator drives simple
// procedural clips on its object (a pulse, a bob, a slide) by name; speed 0 freezes it.
#include <map>
#include <string>
#include "platform/core/GameObject.h"

class Animator final : public Behaviour {
public:
    FIELDS(Animator, speed, clip, amplitude, period)
    float speed = 1.0f;
    /// "" (none), "pulse" (scale breathes), "bob" (moves up and down), "spin" (turns about z).
    std::string clip;
    float amplitude = 0.08f;
    float period = 0.8f;

    void SetInteger(const std::string& name, int value) { ints_[name] = value; }
    int GetInteger(const std::string& name) const {
        auto it = ints_.find(name);
        return it == ints_.end() ? 0 : it->second;
    }
    /// Every integer parameter set so far, by name.
    const std::map<std::string, int>& integers() const { return ints_; }

protected:
    void Start() override;
    void Update() override;

private:
    std::map<std::string, int> ints_;
    float phase_ = 0.0f;
    Vector3 baseScale_{1.0f};
    Vector3 basePosition_{0.0f};
};
