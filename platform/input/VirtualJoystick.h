#pragma once
// The on-screen joystick. It reads a direction from the player (a pointer dragged from where it
// went down outside any UI element, WASD or the arrow keys, a controller's left stick, or the
// driver), turns the object it drives towards that direction and moves it at `speed` units per
// second of game time over the ground plane (x, z). The game sets only `speed`.
#include "platform/core/GameObject.h"

class VirtualJoystick final : public Behaviour {
public:
    FIELDS(VirtualJoystick, speed, controlled, radius, turnSpeed)
    float speed = 10.0f;
    Ref<Transform> controlled; ///< the object moved; its own object when empty
    float radius = 110.0f;     ///< knob travel in canvas pixels
    float turnSpeed = 720.0f;  ///< degrees per second

    /// The direction held now: x right, y forward (up on the screen); length 0..1.
    Vector2 direction() const { return direction_; }
    /// Holds a direction from a script (the driver); (0, 0) releases it.
    void SetScriptDirection(Vector2 d);
    bool isDragging() const { return dragging_; }
    Vector2 basePosition() const { return base_; }  ///< canvas pixels, where the drag began
    Vector2 knobPosition() const { return knob_; }  ///< canvas pixels

protected:
    void Update() override;

private:
    Vector2 direction_{0.0f};
    Vector2 script_{0.0f};
    bool scripted_ = false;
    bool dragging_ = false;
    Vector2 base_{0.0f};
    Vector2 knob_{0.0f};
};
