#pragma once
// Trigger colliders. Every collider is a trigger: it reports when another collider starts and
// stops overlapping it, and takes part in ray casts and overlap queries. Contacts are reported
// only for pairs where at least one side belongs to a moving body (an object with MovingBody on
// itself or a parent: the tornadoes, the creatures, the route drivers).
//
// Live colliders and lost contacts: a collider takes part while it is enabled and its object is
// active in the hierarchy. A collider that stops taking part (disabled, object deactivated,
// destroyed) loses its contacts silently: nobody gets a leave call for them. Disabling drops the
// contacts at once; deactivation is noticed at the next physics step (an object deactivated and
// activated again between two steps keeps its contacts). When a collider takes part again while
// still overlapping, enter is reported again at the next step.
//
// World shapes: a box is the oriented box of `size` scaled by the transform's lossy scale; a
// sphere's radius is scaled by the largest absolute scale component; a capsule's height by the
// scale along its direction and its radius by the larger of the other two; a mesh collider is
// the oriented box of its local bounds. A collider's values (centre, size, radius, ...) are read
// when it starts taking part and whenever its transform changes (a static or kinematic one's,
// when it only slid, by the next step or query that meets it); a moving body's at every step
// too. Code that changes a resting collider's values calls ValuesChanged() (the driver's field
// writes do); a value grown without it may be missed by queries that do not reach its old place.
//
// Bodies: a MovingBody on the object or a parent makes its colliders a moving body (tornadoes):
// it touches everything. A KinematicBody makes them a body that code moves (a car on its route,
// a bobbing boat): it touches only moving bodies, like a static collider, but the broad phase
// knows it moves and lists it with room to move in.
#include <glm/glm.hpp>
#include "platform/core/GameObject.h"

class PhysicsWorld;

struct Bounds {
    Vector3 min{0.0f};
    Vector3 max{0.0f};
    Vector3 center() const { return (min + max) * 0.5f; }
    Vector3 size() const { return max - min; }
    bool Intersects(const Bounds& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
               min.z <= o.max.z && max.z >= o.min.z;
    }
};

enum class ColliderShape { Box, Sphere, Capsule, Mesh };

class Collider : public Component {
public:
    Collider() = default;
    Collider(const Collider& o) : Component(o), isTrigger(o.isTrigger), center(o.center) {}
    bool isTrigger = true;
    Vector3 center{0.0f}; ///< local offset of the shape

    virtual ColliderShape shape() const = 0;
    Collider* AsCollider() override { return this; }
    /// World-space axis-aligned bounds of the shape.
    Bounds bounds() const;
    /// Disabling drops the collider's contacts at once without leave calls (deactivated and
    /// destroyed colliders lose theirs the same way); enabling it while overlapping reports enter
    /// again at the next step.
    void SetEnabled(bool on) override;
    /// Takes part in physics now: enabled, on an active, live object.
    bool isLive() const;
    /// Its values (centre, size, radius, ...) were changed: they are read again at the next
    /// query or step.
    void ValuesChanged();
    /// The physics world it is registered with, or nullptr.
    PhysicsWorld* physicsWorld() const { return world_; }

    /// Registers with the current engine's physics world / unregisters from it.
    void OnWorldEnter() override;
    void OnWorldExit() override;
    /// Unregisters if still registered (a collider never outlives its place in the world).
    ~Collider() override;

    int physicsIndex = -1; ///< slot in the physics world (internal)

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr; ///< the world this collider is registered with
};

class BoxCollider final : public Collider {
public:
    FIELDS(BoxCollider, isTrigger, center, size)
    Vector3 size{1.0f};
    ColliderShape shape() const override { return ColliderShape::Box; }
};

class SphereCollider final : public Collider {
public:
    FIELDS(SphereCollider, isTrigger, center, radius)
    float radius = 0.5f;
    ColliderShape shape() const override { return ColliderShape::Sphere; }
};

class CapsuleCollider final : public Collider {
public:
    FIELDS(CapsuleCollider, isTrigger, center, radius, height, direction)
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1; ///< 0 = x, 1 = y, 2 = z
    ColliderShape shape() const override { return ColliderShape::Capsule; }
};

/// A mesh collider tested by the local bounds of its mesh.
class MeshCollider final : public Collider {
public:
    FIELDS(MeshCollider, isTrigger, center, boundsMin, boundsMax)
    Vector3 boundsMin{-0.5f};
    Vector3 boundsMax{0.5f};
    ColliderShape shape() const override { return ColliderShape::Mesh; }
};

/// Marks an object (and the colliders below it) as a moving body.
class MovingBody final : public Component {
public:
    COMPONENT(MovingBody)
    /// Adding or removing a body makes the physics sort its colliders into bodies again at the
    /// next step.
    void OnWorldEnter() override;
    void OnWorldExit() override;
};

/// Marks an object (and the colliders below it) as a body that code moves but that touches only
/// moving bodies (route drivers, bobbing props). A MovingBody nearer up the chain wins.
class KinematicBody final : public Component {
public:
    COMPONENT(KinematicBody)
    void OnWorldEnter() override;
    void OnWorldExit() override;
};
