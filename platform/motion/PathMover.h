#pragma once
// Drives its object along a looping route of waypoints (world positions) at `speed` units per
// second of game time, facing the way it goes. Stop() halts it where it is; StartMove() puts it
// back at the start of its route and drives on.
//
// A map has some 70 of them on the road every frame. With a RouteDrive on the map they drive in
// one pass a frame instead of one update call each (platform/core/Pass.h): a mover joins the pass
// in its first update (driving itself that frame) and the pass drives it from then on, exactly as
// its update would, in the order they joined and only while it is active and enabled. What the
// movers move is read during the frame's updates only by the physics queries (which see where
// things are, not when they got there) and by behaviours of the moving object itself, which come
// after its mover; so the place in the frame's updates where they drive does not matter. Without
// a RouteDrive each mover drives itself.
#include <vector>
#include "platform/core/GameObject.h"
#include "platform/core/Pass.h"

class PathMover final : public Behaviour {
public:
    FIELDS(PathMover, waypoints, speed, loop, moveOnStart)
    std::vector<Vector3> waypoints;
    float speed = 5.0f;
    bool loop = true;
    bool moveOnStart = true;

    void StartMove();
    void Stop();
    bool isMoving() const { return moving_; }
    /// One frame's drive, `dt` seconds of game time (what its update does).
    void Drive(float dt) {
        if (moving_ && waypoints.size() >= 2) DriveOn(speed * dt);
    }

protected:
    void Start() override;
    void Update() override;

private:
    void DriveOn(float budget);

    bool moving_ = false;
    size_t next_ = 1;
    // The waypoint last turned towards and the rotation that gave: along one stretch the object
    // is turned once (again only if something else turned it meanwhile).
    size_t facing_ = static_cast<size_t>(-1);
    Quaternion turned_{0.0f, 0.0f, 0.0f, 0.0f};
    PassSeat seat_;

    /// Whether the rotation is no longer the one it was turned to.
    bool TurnedSince() const { return transform->rotation() != turned_; }
};

/// Drives the route movers of its world in one pass a frame (see PathMover).
class RouteDrive final : public Pass<RouteDrive, PathMover, std::monostate> {
public:
    COMPONENT(RouteDrive)

protected:
    void Update() override;
};
