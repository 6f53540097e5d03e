#include "platform/physics/ColliderStore.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace physics {

namespace {

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

Type TypeOf(const Collider* c) {
    switch (c->shape()) {
    case ColliderShape::Box: return Type::Box;
    case ColliderShape::Sphere: return Type::Sphere;
    case ColliderShape::Capsule: return Type::Capsule;
    case ColliderShape::Mesh: return Type::Mesh;
    }
    return Type::Other;
}

void MakeKey(const Hot& h, float* key) {
    const Collider* c = h.c;
    key[0] = c->center.x;
    key[1] = c->center.y;
    key[2] = c->center.z;
    for (int i = 3; i < kKeySize; i++) key[i] = 0.0f;
    switch (h.type) {
    case Type::Box: {
        const Vector3& v = static_cast<const BoxCollider*>(c)->size;
        key[3] = v.x, key[4] = v.y, key[5] = v.z;
        break;
    }
    case Type::Sphere: key[3] = static_cast<const SphereCollider*>(c)->radius; break;
    case Type::Capsule: {
        auto* cap = static_cast<const CapsuleCollider*>(c);
        key[3] = cap->radius, key[4] = cap->height, key[5] = static_cast<float>(cap->direction);
        break;
    }
    case Type::Mesh: {
        auto* m = static_cast<const MeshCollider*>(c);
        key[3] = m->boundsMin.x, key[4] = m->boundsMin.y, key[5] = m->boundsMin.z;
        key[6] = m->boundsMax.x, key[7] = m->boundsMax.y, key[8] = m->boundsMax.z;
        break;
    }
    case Type::Other: break;
    }
}

/// Bit for bit the same key (NaN and -0 included).
bool SameKey(const float* a, const float* b) { return std::memcmp(a, b, sizeof(float) * kKeySize) == 0; }

/// The transform of the nearest object carrying a body, from t up, and its kind; nullptr if none.
const Transform* BodyOf(const Transform* t, BodyKind& kind) {
    for (int depth = 0; t && depth < 4096; t = t->parent(), depth++) {
        if (!t->gameObject) continue;
        bool kinematic = false;
        for (const auto& comp : t->gameObject->components()) {
            if (!comp) continue;
            const void* tag = comp->TypeTag();
            if (tag == MovingBody::StaticTypeTag()) {
                kind = BodyKind::Moving;
                return t;
            }
            kinematic = kinematic || tag == KinematicBody::StaticTypeTag();
        }
        if (kinematic) {
            kind = BodyKind::Kinematic;
            return t;
        }
    }
    kind = BodyKind::Static;
    return nullptr;
}

/// The grid lists a collider with this much room around it, so that a kinematic body driving
/// along its route, or a static one shaking, is moved in the grid only now and then. A static
/// collider is first listed by its true box: most never move, and a tight box keeps them out of
/// the walks that pass beside them; it gets the room once it has moved.
constexpr float kGridMargin = 1.5f;
/// The room ahead, in the direction it went since it was last listed, of a kinematic body that
/// drove out of its room: a car on a straight road is listed again about a fifth as often.
constexpr float kGridLead = 6.0f;

constexpr float kInf = std::numeric_limits<float>::infinity();

bool Within(const Vector3& p, const Vector3& lo, const Vector3& hi) {
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

float Largest(const Vector3& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

} // namespace

ColliderStore::~ColliderStore() {
    for (Handle th : listened_)
        if (auto* t = static_cast<Transform*>(ObjectTable::Get(th)); t && t->listener() == this) t->SetListener(nullptr);
}

int ColliderStore::SlotOf(const Collider* c) const {
    if (!c || c->physicsWorld() != &owner_) return -1;
    const int i = c->physicsIndex;
    if (i < 0 || static_cast<size_t>(i) >= hot.size() || hot[i].c != c) return -1;
    return i;
}

int ColliderStore::Add(Collider* c) {
    int i;
    if (!free_.empty()) {
        i = free_.back();
        free_.pop_back();
    } else {
        i = static_cast<int>(slots.size());
        slots.emplace_back();
        hot.emplace_back();
        quiet_.emplace_back();
        grid.Grow(i);
    }
    slots[i] = Slot{};
    slots[i].serial = nextSerial_++;
    quiet_[i] = Quiet{Vector3(kInf), Vector3(-kInf)};
    grid.listing(i) = grid::Listing{};
    Hot& h = hot[i];
    h = Hot{};
    h.c = c;
    h.go = c->gameObject;
    h.t = c->transform;
    h.type = TypeOf(c);
    h.enabled = c->isEnabled();
    registered++;
    pending_.push_back(i);
    c->physicsIndex = i; // before the listen: a transform's one collider is found by it
    UpdateListen(c->transform, nullptr);
    return i;
}

void ColliderStore::Remove(Collider* c, bool dying) {
    // A collider being destroyed may sit on an object that is half gone: leave its transform be
    // (a listener left on a live transform only costs an empty look; the store clears it at the end).
    const int i = SlotOf(c);
    if (!dying) UpdateListen(c->transform, c);
    if (i < 0) return;
    grid.Remove(i);
    movers.erase(std::remove(movers.begin(), movers.end(), i), movers.end());
    pending_.erase(std::remove(pending_.begin(), pending_.end(), i), pending_.end());
    slots[i] = Slot{};
    quiet_[i] = Quiet{Vector3(kInf), Vector3(-kInf)};
    grid.listing(i) = grid::Listing{};
    hot[i] = Hot{};
    free_.push_back(i);
    registered--;
}

void ColliderStore::Drop(int i) {
    grid.Remove(i);
    movers.erase(std::remove(movers.begin(), movers.end(), i), movers.end());
    hot[i].listed = false;
    hot[i].live = false;
    hot[i].enabled = hot[i].c->isEnabled();
}

void ColliderStore::NoteEnabled(int i) {
    Hot& h = hot[i];
    h.enabled = h.c->isEnabled();
    if (h.enabled) pending_.push_back(i);
    UpdateListen(h.c->transform, nullptr);
}

void ColliderStore::NoteValuesChanged(int i) {
    hot[i].version = 0; // never a transform's version: the shape is built afresh
    pending_.push_back(i);
}

void ColliderStore::UpdateListen(Transform* t, const Collider* leaving) {
    if (!t || !t->gameObject) return;
    int count = 0, only = -1;
    for (const auto& comp : t->gameObject->components()) {
        const Collider* c = comp->AsCollider();
        if (c && c != leaving && c->physicsWorld() == &owner_ && c->isEnabled()) {
            count++;
            only = c->physicsIndex;
        }
    }
    const bool any = count > 0;
    const uint32_t at = t->handle().index;
    if (at >= sole_.size()) sole_.resize(at + 1 + at / 2, -1);
    sole_[at] = count == 1 ? only : -1;
    if (any && t->listener() != this) {
        t->SetListener(this);
        listened_.push_back(t->handle());
        if (listened_.size() > 2 * registered + 64) {
            listened_.erase(std::remove_if(listened_.begin(), listened_.end(),
                                           [this](Handle h) {
                                               auto* w = static_cast<Transform*>(ObjectTable::Get(h));
                                               return !w || w->listener() != this;
                                           }),
                            listened_.end());
        }
    } else if (!any && t->listener() == this) {
        t->SetListener(nullptr);
    }
}

void ColliderStore::SyncSlot(int i, bool reclassify) {
    // A collider at rest costs two reads: its object's active flag and its transform's version.
    Hot& h = hot[i];
    if (!h.c) return;
    if (!h.go || !h.t) {
        h.go = h.c->gameObject;
        h.t = h.c->transform;
    }
    const bool live = h.enabled && h.go && h.t && h.go->activeInHierarchy();
    if (!live) {
        if (h.live) grid.Remove(i);
        h.live = false;
        return;
    }
    const uint32_t v = h.t->version();
    bool changed = !h.live || v != h.version || h.stale;
    if (!changed && !reclassify && !h.moving()) return;
    Slot& s = slots[i];
    // Which body a collider belongs to changes only with the hierarchy or the bodies.
    if (reclassify || (changed && s.bodyAt != world_.hierarchyVersion())) {
        s.body = BodyOf(h.t, h.body);
        s.bodyAt = world_.hierarchyVersion();
    }
    float key[kKeySize];
    MakeKey(h, key);
    const bool sameKey = h.version != 0 && SameKey(key, s.key.v);
    if (h.moving() && !changed) changed = !sameKey;
    if (changed) {
        h.version = v;
        Reshape(i, key, sameKey);
    }
    h.live = true;
    if (h.moving() || !s.valid) {
        grid.Remove(i);
        quiet_[i].lo = Vector3(kInf);
    } else {
        // A kinematic body driving on (a car on its route) is listed with room ahead as well.
        Vector3 lead(0.0f);
        if (h.body == BodyKind::Kinematic && s.listedBefore) {
            const Vector3 travel = s.builtPosition - quiet_[i].from;
            const float len = std::sqrt(travel.x * travel.x + travel.z * travel.z);
            if (len > 1e-3f && std::isfinite(len)) lead = Vector3(travel.x, 0.0f, travel.z) * (kGridLead / len);
        }
        if (grid.Place(i, s.box, h.body == BodyKind::Static && !s.listedBefore ? 0.0f : kGridMargin, lead))
            quiet_[i].from = s.builtPosition;
        s.listedBefore = true;
        SetQuiet(i);
    }
    if (!h.listed && h.moving()) {
        h.listed = true;
        movers.push_back(i);
    }
}

void ColliderStore::Reshape(int i, const float* key, bool sameKey) {
    Hot& h = hot[i];
    Slot& s = slots[i];
    h.stale = false;
    const Vector3 pos = h.t->position();
    const Quaternion rot = h.t->rotation();
    const Vector3 scale = h.t->lossyScale();
    const bool sameTurn = s.built && rot == s.builtRotation && scale == s.builtScale;
    if (s.valid && sameKey && sameTurn) {
        // Only moved (a car driving, a tornado): the shape moves with it.
        const Vector3 d = pos - s.builtPosition;
        s.shape.center += d;
        if (s.shape.kind == geom::Kind::Capsule) {
            s.shape.p0 += d;
            s.shape.p1 += d;
        }
        s.box.min += d;
        s.box.max += d;
        s.valid = Finite(s.box.min) && Finite(s.box.max);
    } else {
        std::memcpy(s.key.v, key, sizeof(float) * kKeySize);
        s.shape = geom::Shape{};
        s.valid = geom::BuildWorldShape(*h.c, s.shape);
        if (s.valid) s.box = s.shape.Aabb();
        s.builtRotation = rot;
        s.builtScale = scale;
    }
    s.builtPosition = pos;
    s.built = true;
}

void ColliderStore::SetQuiet(int i) {
    // The positions that keep the box, moved along, inside the fat box; a hair inside, so that
    // the rounding of the move can never put it out.
    const Slot& s = slots[i];
    const Bounds& fat = grid.listing(i).fatBox;
    const float hair = 0.01f + 1e-5f * std::max(Largest(fat.min), Largest(fat.max));
    Quiet& q = quiet_[i];
    q.lo = s.builtPosition + (fat.min - s.box.min) + Vector3(hair);
    q.hi = s.builtPosition + (fat.max - s.box.max) - Vector3(hair);
    q.rotation = s.builtRotation;
    q.scale = s.builtScale;
    q.hierarchyAt = s.bodyAt;
}

void ColliderStore::SyncMoved(int i) {
    Hot& h = hot[i];
    if (h.c && h.live && !h.moving() && h.enabled && h.go && h.t) {
        const Quiet& q = quiet_[i];
        if (q.hierarchyAt == world_.hierarchyVersion() && h.go->activeInHierarchy()) {
            const uint32_t v = h.t->version();
            if (v == h.version) return; // told of its activity only, and still live
            if (Within(h.t->position(), q.lo, q.hi) && h.t->rotation() == q.rotation && h.t->lossyScale() == q.scale) {
                h.version = v;
                h.stale = true;
                return;
            }
        }
    }
    SyncSlot(i, false);
}

bool ColliderStore::Freshen(int i) {
    // Its values are read here too, as a move reads them.
    Hot& h = hot[i];
    Slot& s = slots[i];
    float key[kKeySize];
    MakeKey(h, key);
    Reshape(i, key, SameKey(key, s.key.v));
    if (!s.valid || !grid::Inside(s.box, grid.listing(i).fatBox)) relist_.push_back(i);
    return s.valid;
}

void ColliderStore::Relist() {
    for (int i : relist_) {
        const Hot& h = hot[i];
        if (!h.c || !h.live || h.moving() || h.stale) continue;
        if (slots[i].valid) {
            grid.Place(i, slots[i].box, kGridMargin);
            SetQuiet(i);
        } else {
            grid.Remove(i);
            quiet_[i].lo = Vector3(kInf);
        }
    }
    relist_.clear();
}

void ColliderStore::SyncAll() {
    const bool reclassify = seenBodies_ != bodiesVersion_;
    seenBodies_ = bodiesVersion_;
    for (int i = 0; i < static_cast<int>(hot.size()); i++) SyncSlot(i, reclassify);
    pending_.clear();
    for (Handle m : moved_)
        if (auto* t = static_cast<Transform*>(ObjectTable::Get(m))) t->ClearChangeNote();
    moved_.clear();
    SyncMovers();
}

void ColliderStore::SyncMovers() {
    // The moving colliders pick up new values every time; those that stopped moving leave.
    size_t out = 0;
    for (size_t k = 0; k < movers.size(); k++) {
        const int i = movers[k];
        SyncSlot(i, false);
        if (hot[i].c && hot[i].live && hot[i].moving()) movers[out++] = i;
        else hot[i].listed = false;
    }
    movers.resize(out);
}

void ColliderStore::Sync() {
    if (seenBodies_ != bodiesVersion_) {
        SyncAll();
        return;
    }
    for (size_t k = 0; k < pending_.size(); k++) SyncSlot(pending_[k], false);
    pending_.clear();
    for (size_t k = 0; k < moved_.size(); k++) {
        auto* t = static_cast<Transform*>(ObjectTable::Get(moved_[k]));
        if (!t) continue;
        t->ClearChangeNote();
        if (!t->gameObject) continue;
        // The one collider on it, when there is one (and its slot still holds it), else a look
        // through the object's components.
        const int sole = moved_[k].index < sole_.size() ? sole_[moved_[k].index] : -1;
        if (sole >= 0 && static_cast<size_t>(sole) < hot.size() && hot[sole].c && hot[sole].t == t) {
            SyncMoved(sole);
            continue;
        }
        for (const auto& comp : t->gameObject->components())
            if (const int i = SlotOf(comp->AsCollider()); i >= 0) SyncMoved(i);
    }
    moved_.clear();
}

void ColliderStore::SyncForStep() {
    Sync();
    SyncMovers();
}

} // namespace physics
