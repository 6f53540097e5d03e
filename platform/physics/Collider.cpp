/*
 * Keeps a collider's registration in step with its object's place in the world. The physics is
 * looked up through the object's own world, and world_ then leads every later notice to it. Body
 * markers only report that the grouping of colliders may have changed.
 */
#include "platform/physics/Collider.h"
#include "platform/core/World.h"
#include "platform/physics/Geometry.h"
#include "platform/physics/PhysicsWorld.h"

Bounds Collider::bounds() const {
    geom::Shape s;
    if (!geom::BuildWorldShape(*this, s)) {
        // Without a shape the bounds shrink to a point at the object's position, or at the origin
        // when there is no transform.
        Vector3 p = transform ? transform->position() : Vector3(0.0f);
        return Bounds{p, p};
    }
    return s.Aabb();
}

void Collider::SetEnabled(bool on) {
    // Read before the base class changes it, so contacts are dropped only on a real change from on
    // to off.
    bool was = isEnabled();
    Component::SetEnabled(on);
    if (!world_) return;
    world_->NoteEnabled(this);
    if (was && !on) world_->Forget(this);
}

void Collider::ValuesChanged() {
    if (world_) world_->NoteValuesChanged(this);
}

bool Collider::isLive() const {
    return world_ && isEnabled() && gameObject && gameObject->activeInHierarchy() && !gameObject->isTemplate();
}

void Collider::OnWorldEnter() {
    if (world_ || !gameObject) return;
    if (PhysicsWorld* physics = gameObject->world().Find<PhysicsWorld>()) physics->Register(this);
}

void Collider::OnWorldExit() {
    if (world_) world_->Unregister(this);
}

Collider::~Collider() {
    if (world_) world_->Unregister(this, true);
}

namespace {
void NoteBodies(GameObject* go) {
    if (PhysicsWorld* physics = go->world().Find<PhysicsWorld>()) physics->NoteBodiesChanged();
}
} // namespace

void MovingBody::OnWorldEnter() { NoteBodies(gameObject); }
void MovingBody::OnWorldExit() { NoteBodies(gameObject); }
void KinematicBody::OnWorldEnter() { NoteBodies(gameObject); }
void KinematicBody::OnWorldExit() { NoteBodies(gameObject); }
