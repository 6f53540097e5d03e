// The physics world: registration of colliders and the calls colliders make on it. Storage and
// sync live in ColliderStore, the grid in Grid, pairs and reports in Contacts.cpp, ray casts and
// overlaps in Queries.cpp.
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/ColliderStore.h"

PhysicsWorld::PhysicsWorld(const World& world) : impl_(std::make_unique<Impl>(*this, world)) {}

PhysicsWorld::~PhysicsWorld() {
    for (auto& h : impl_->store.hot)
        if (h.c) {
            h.c->world_ = nullptr;
            h.c->physicsIndex = -1;
        }
}

void PhysicsWorld::NoteBodiesChanged() { impl_->store.NoteBodiesChanged(); }

void PhysicsWorld::Register(Collider* c) {
    if (!c || c->world_ == this) return;
    if (c->world_) c->world_->Unregister(c);
    c->world_ = this;
    c->physicsIndex = impl_->store.Add(c);
}

void PhysicsWorld::Unregister(Collider* c) { Unregister(c, false); }

void PhysicsWorld::Unregister(Collider* c, bool dying) {
    if (!c || c->world_ != this) return;
    const int i = impl_->store.SlotOf(c);
    if (i >= 0) impl_->DropContactsOf(i);
    impl_->store.Remove(c, dying);
    c->world_ = nullptr;
    c->physicsIndex = -1;
}

void PhysicsWorld::Forget(Collider* c) {
    const int i = impl_->store.SlotOf(c);
    if (i < 0) return;
    impl_->DropContactsOf(i);
    impl_->store.Drop(i);
}

void PhysicsWorld::NoteEnabled(Collider* c) {
    if (const int i = impl_->store.SlotOf(c); i >= 0) impl_->store.NoteEnabled(i);
}

void PhysicsWorld::NoteValuesChanged(Collider* c) {
    if (const int i = impl_->store.SlotOf(c); i >= 0) impl_->store.NoteValuesChanged(i);
}

size_t PhysicsWorld::colliderCount() const { return impl_->store.registered; }
