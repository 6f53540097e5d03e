#pragma once
// The trigger simulation of one engine: a broad phase over every live collider, and the contact
// pairs of the last step. Step() reports each pair's enter once when the shapes start to overlap
// and its leave once when they stop, through the callback, in a deterministic order.
//
// Broad phase: static and kinematic colliders sit in a uniform grid of 8 x 8 unit cells over x
// and z (Grid.h), kept current as their transforms tell of moves; a step tests each moving
// collider against the cells its bounds touch and against the other moving ones. Pairs without
// a moving body are never tested, nor two colliders of one body.
// A pair that stops being eligible while both sides still take part (its MovingBody removed)
// ends with a leave like any other.
//
// Order: every collider gets a number when it registers (creation order). A pair is reported as
// (a, b) with a the earlier collider; the enter and leave reports of one step come sorted by
// (a's number, b's number). A collider that stops taking part during the reports of a step
// (disabled or deactivated by a handler, destroyed) gets no further reports in that step.
#include <functional>
#include <memory>
#include <vector>
#include "platform/physics/Physics.h"

class World;

class PhysicsWorld {
public:
    using ContactCallback = std::function<void(Collider& a, Collider& b, bool enter)>;

    /// The physics of the colliders of `world`.
    explicit PhysicsWorld(const World& world);
    ~PhysicsWorld();
    void Register(Collider* c);
    void Unregister(Collider* c);
    /// One physics step: finds the overlapping pairs and reports the changes.
    void Step(const ContactCallback& report);
    /// Drops every contact involving `c` without reporting it (disabled, deactivated, destroyed).
    void Forget(Collider* c);

    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, int layerMask);
    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask);
    /// Appends the overlapping colliders to `out` (creation order).
    void OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& out, int layerMask);

    /// Registered colliders (live or not), and pairs in contact after the last step.
    size_t colliderCount() const;
    size_t contactCount() const;

    /// A MovingBody was added or removed in this world (MovingBody calls it): which colliders
    /// move is worked out again at the next sync.
    void NoteBodiesChanged();

private:
    friend class Collider;
    /// Collider::SetEnabled tells the world its flag (steps read it from here).
    void NoteEnabled(Collider* c);
    /// Unregister from the collider's destructor, touching nothing else of its object.
    void Unregister(Collider* c, bool dying);
    /// Collider::ValuesChanged: its shape is built afresh at the next sync.
    void NoteValuesChanged(Collider* c);

public:
    struct Impl; ///< ColliderStore.h

private:
    std::unique_ptr<Impl> impl_;
};
