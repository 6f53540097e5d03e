/*
 * Moves an object along its waypoints by spending a distance budget, speed times dt, each frame.
 * What is left on reaching a waypoint goes into the next stretch, so corners cost no travel.
 * Update and RouteDrive both go through Drive.
 */
#include "platform/motion/PathMover.h"
#include "platform/core/Time.h"

void PathMover::Start() {
    if (moveOnStart) StartMove();
}

void PathMover::StartMove() {
    if (waypoints.empty()) return;
    transform->SetPosition(waypoints.front());
    next_ = waypoints.size() > 1 ? 1 : 0;
    // Matches no waypoint index, so the first stretch turns the object afresh.
    facing_ = static_cast<size_t>(-1);
    moving_ = waypoints.size() > 1;
}

void PathMover::Stop() { moving_ = false; }

void PathMover::Update() {
    Drive(Time::deltaTime());
    if (RouteDrive::TakeOver(this, seat_)) Behaviour::Update();  // the pass drives it from now on
}

void PathMover::DriveOn(float budget) {
    // Coinciding waypoints use up no budget, so without the limit a looping route of them would
    // never finish; after eight passes the rest is dropped.
    for (int guard = 0; guard < 8 && budget > 0.0f; guard++) {
        Vector3 pos = transform->position();
        Vector3 target = waypoints[next_];
        float d = vec3::Distance(pos, target);
        if (d > 1e-4f) {
            const Vector3 dir = (target - pos) / d;
            const Vector3 flat(dir.x, 0.0f, dir.z);
            // A purely vertical stretch has no heading, so the rotation is kept.
            if ((flat.x != 0.0f || flat.z != 0.0f) && (next_ != facing_ || TurnedSince())) {
                transform->LookAt(pos + flat);
                facing_ = next_;
                turned_ = transform->rotation();
            }
            if (d > budget) {
                transform->SetPosition(pos + dir * budget);
                return;
            }
        } else if (d > budget) {
            transform->SetPosition(pos + (target - pos) / d * budget);
            return;
        }
        transform->SetPosition(target);
        budget -= d;
        next_++;
        if (next_ >= waypoints.size()) {
            if (!loop) {
                moving_ = false;
                return;
            }
            next_ = 0;
        }
    }
}

void RouteDrive::Update() {
    const float dt = Time::deltaTime();
    StepMembers([dt](PathMover& mover, std::monostate) { mover.Drive(dt); });
}
