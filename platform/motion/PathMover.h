#pragma once
// Drives its object along a looping route of waypoints (world positions) at `speed` units per
// second of game time, facing the way it goes. Stop() halts it where it is; StartMove() puts it
// back at the start of its route and drives on.
#include <vector>
#include "platform/core/GameObject.h"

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

protected:
    void Start() override;
    void Update() override;

private:
    bool moving_ = false;
    size_t next_ = 1;
    // The waypoint last turned towards and the rotation that gave: along one stretch the object
    // is turned once (again only if something else turned it meanwhile).
    size_t facing_ = static_cast<size_t>(-1);
    Quaternion turned_{0.0f, 0.0f, 0.0f, 0.0f};

    /// Whether the rotation is no longer the one it was turned to.
    bool TurnedSince() const { return transform->rotation() != turned_; }
};
