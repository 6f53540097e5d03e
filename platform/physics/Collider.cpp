#include "platform/physics/Collider.h"
#include "platform/core/World.h"
#include "platform/physics/Geometry.h"
#include "platform/physics/PhysicsWorld.h"

Bounds Collider::bounds() const {
    geom::Shape s;
    if (!geom::BuildWorldShape(*this, s)) {
        Vector3 p = transform ? transform->position() : Vector3(0.0f);
        return Bounds{p, p};
    }
    return s.Aabb();
}

void Collider::SetEnabled(bool on) {
    bool was = isEnabled();
    Component::SetEnabled(on);
    if (!world_) return;
    world_->NoteEnabled(this);
    if (was && !on) world_->Forget(this);
}

void Collider::ValuesChanged() {
    // Heard as a move: the next sync sees the new values and lists the collider again.
    if (transform) transform->NoteChange();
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

void MovingBody::OnWorldEnter() {
    if (PhysicsWorld* physics = gameObject->world().Find<PhysicsWorld>()) physics->NoteBodiesChanged();
}
void MovingBody::OnWorldExit() {
    if (PhysicsWorld* physics = gameObject->world().Find<PhysicsWorld>()) physics->NoteBodiesChanged();
}
