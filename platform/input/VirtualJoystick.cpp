/*
 * Each update reduces script, drag, keys and stick to one direction, in that order of precedence,
 * then moves and turns the driven transform by it. The drag is followed even while a script holds
 * the direction. direction_ is stored before the early returns, so readers see it even when game
 * time stands still.
 */
#include "platform/input/VirtualJoystick.h"
#include <algorithm>
#include <cmath>
#include "platform/core/World.h"
#include "platform/input/InputState.h"
#include "platform/core/Time.h"

void VirtualJoystick::SetScriptDirection(Vector2 d) {
    float len = glm::length(d);
    if (len > 1.0f) d /= len;
    script_ = d;
    scripted_ = len > 0.0f;
}

void VirtualJoystick::Update() {
    const InputState* input = gameObject->world().Find<InputState>();
    if (!input) return;
    const InputState& in = *input;
    // Canvas units of the pointer: the window scaled to 1920 wide, y down.
    float scale = in.windowSize.x > 0 ? 1920.0f / in.windowSize.x : 1.0f;
    Vector2 p = in.pointerPosition * scale;
    if (in.pointerDown && !in.pointerOnUI) {
        dragging_ = true;
        base_ = p;
    }
    // Checked after the press, so a press and release within one frame leaves no drag behind.
    if (dragging_ && (!in.pointerHeld || in.pointerUp)) dragging_ = false;

    Vector2 d(0.0f);
    if (scripted_) {
        d = script_;
    } else if (dragging_) {
        Vector2 off = p - base_;
        float len = glm::length(off);
        // The knob stays within the radius: with 110, an offset of (220, 0) becomes (110, 0) and
        // the direction (1, 0).
        if (len > radius) off *= radius / len;
        knob_ = base_ + off;
        d = Vector2(off.x, -off.y) / radius; // screen y grows downwards
        // Dead zone: with a radius of 110, drags shorter than 13.2 canvas pixels give no
        // direction.
        if (glm::length(d) < 0.12f) d = Vector2(0.0f);
    } else {
        auto held = [&](KeyCode k) { return in.keyHeld[static_cast<int>(k)]; };
        if (held(KeyCode::A) || held(KeyCode::Left)) d.x -= 1;
        if (held(KeyCode::D) || held(KeyCode::Right)) d.x += 1;
        if (held(KeyCode::W) || held(KeyCode::Up)) d.y += 1;
        if (held(KeyCode::S) || held(KeyCode::Down)) d.y -= 1;
        if (glm::length(d) == 0.0f) d = in.gamepadStick;
    }
    float len = glm::length(d);
    // W and D together give (1, 1), length 1.41; scaling to 1 keeps diagonals from being faster.
    if (len > 1.0f) d /= len, len = 1.0f;
    direction_ = d;
    if (len <= 0.0f) return;

    Transform* t = controlled ? controlled.get() : transform;
    float dt = Time::deltaTime();
    if (dt <= 0.0f) return;
    Vector3 dir(d.x / len, 0.0f, d.y / len);
    t->SetPosition(t->position() + dir * (speed * len * dt));
    // Turn towards the direction of travel.
    Quaternion want = glm::quatLookAtLH(dir, Vector3(0, 1, 0));
    // At 720 degrees per second a 1/60 s frame allows 12 degrees, so a 90 degree turn covers 12/90
    // of the way in its first frame.
    float maxAngle = glm::radians(turnSpeed * dt);
    Quaternion cur = t->rotation();
    float angle = glm::angle(glm::normalize(glm::inverse(cur) * want));
    t->SetRotation(angle <= maxAngle ? want : glm::slerp(cur, want, maxAngle / angle));
}
