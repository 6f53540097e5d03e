#include "platform/physics/PhysicsWorld.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <typeinfo>
#include "platform/core/World.h"
#include "platform/physics/Geometry.h"

namespace {

constexpr float kCell = 8.0f;
// The grid wraps around every 64 cells (512 units) in x and z: far apart cells share a bucket,
// which costs a bounds test, never a wrong answer. A map of 400 x 224 never aliases.
constexpr int kGridBits = 6;
constexpr int kGridSide = 1 << kGridBits;
constexpr int kGridMask = kGridSide - 1;
constexpr int kBuckets = kGridSide * kGridSide;
constexpr long long kMaxCellsPerCollider = 256; ///< larger static colliders go to a plain list
constexpr float kCellCoordLimit = 16777216.0f;  ///< keeps cell coordinates inside int range
/// A static collider is listed in the cells of its box grown by this much on every side, so one
/// that moves a little (a car on its route) stays where queries look for it without being synced.
constexpr float kGridMargin = 1.5f;

struct CellRect {
    int x0 = 0, z0 = 0, x1 = -1, z1 = -1;
    bool operator==(const CellRect&) const = default;
    long long area() const { return static_cast<long long>(x1 - x0 + 1) * static_cast<long long>(z1 - z0 + 1); }
};

int CellOf(float v) {
    float c = v * (1.0f / kCell); // exact: the cell size is a power of two
    if (!(c >= -kCellCoordLimit)) c = -kCellCoordLimit; // also catches NaN
    if (c > kCellCoordLimit) c = kCellCoordLimit;
    int i = static_cast<int>(c); // towards zero; one down for negative fractions: floor
    if (static_cast<float>(i) > c) i--;
    return i;
}

CellRect RectOf(const Bounds& b) { return CellRect{CellOf(b.min.x), CellOf(b.min.z), CellOf(b.max.x), CellOf(b.max.z)}; }

int BucketOf(int x, int z) { return (x & kGridMask) | ((z & kGridMask) << kGridBits); }

/// Calls f(bucket) once for every bucket the rectangle touches.
template <class F>
void ForEachBucket(const CellRect& r, F&& f) {
    int nx = std::min(r.x1 - r.x0 + 1, kGridSide);
    int nz = std::min(r.z1 - r.z0 + 1, kGridSide);
    for (int iz = 0; iz < nz; iz++)
        for (int ix = 0; ix < nx; ix++) f(BucketOf(r.x0 + ix, r.z0 + iz));
}

bool LayerInMask(int layer, int mask) {
    if (mask == -1) return true;
    if (layer < 0 || layer > 31) return false;
    return ((static_cast<uint32_t>(mask) >> layer) & 1u) != 0;
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

enum class Type : unsigned char { Box, Sphere, Capsule, Mesh, Other };

constexpr int kKeySize = 9;

/// Bit for bit the same key (as memcmp, NaN and -0 included), without a library call.
inline bool SameKey(const float* a, const float* b) {
    static_assert(kKeySize == 9, "SameKey compares nine floats");
    uint64_t x[4], y[4];
    uint32_t xe, ye;
    std::memcpy(x, a, sizeof x);
    std::memcpy(y, b, sizeof y);
    std::memcpy(&xe, a + 8, sizeof xe);
    std::memcpy(&ye, b + 8, sizeof ye);
    return ((x[0] ^ y[0]) | (x[1] ^ y[1]) | (x[2] ^ y[2]) | (x[3] ^ y[3]) | (xe ^ ye)) == 0;
}

} // namespace

struct PhysicsWorld::Impl final : TransformWatcher {
    /// What every step reads for every collider, packed apart from the rest: checking thousands
    /// of resting colliders then reads little more than their objects' active flags and their
    /// transforms' versions.
    struct Hot {
        Collider* c = nullptr; ///< nullptr: free slot
        GameObject* go = nullptr;
        Transform* t = nullptr;
        uint32_t version = 0;  ///< transform version the cached shape was built at
        Type type = Type::Other;
        bool enabled = false;  ///< the collider's enabled flag (Collider::SetEnabled keeps it)
        bool live = false;     ///< took part at its last sync
        bool moving = false;   ///< has a body
        bool listed = false;   ///< in `movers`
    };
    struct Key {
        float v[kKeySize] = {}; ///< the collider values the cached shape was built from
    };
    struct Slot {
        uint64_t serial = 0;   ///< registration number: the creation order used for sorting
        bool valid = false;    ///< the cached shape is finite
        bool inGrid = false;
        bool big = false;      ///< in the list of large static colliders instead of grid cells
        const Transform* body = nullptr; ///< transform carrying the nearest MovingBody (compared only)
        uint32_t bodyEpoch = 0;          ///< hierarchy epoch `body` was found at
        bool built = false;              ///< the shape was built at the placement below
        Vector3 builtPosition{0.0f};
        Quaternion builtRotation{1.0f, 0.0f, 0.0f, 0.0f};
        Vector3 builtScale{1.0f};
        uint32_t builtTurn = 0;
        CellRect rect;
        Bounds box;
        geom::Shape shape;
    };
    /// What a walk over the grid cells reads of every collider listed there, packed apart from
    /// the slots so that ruling most of them out reads little memory.
    struct Listing {
        Bounds gridBox;     ///< the grown box it is listed by: the true box stays inside it while listed
        uint32_t stamp = 0; ///< query stamp, so a collider in several cells is tested once
    };
    struct Pair {
        uint64_t sa, sb; ///< serials, sa < sb
        int ia, ib;      ///< slots
        bool operator<(const Pair& o) const { return sa != o.sa ? sa < o.sa : sb < o.sb; }
    };
    struct Event {
        Pair pair;
        bool enter;
    };

    std::vector<Hot> hot;   ///< by slot
    std::vector<Key> keys;  ///< by slot
    std::vector<Slot> slots;
    std::vector<Listing> listing; ///< by slot
    std::vector<int> freeSlots;
    size_t registered = 0;
    uint64_t nextSerial = 1;
    uint32_t stampCounter = 0;
    uint32_t bodyEpoch = 1;  ///< bumped whenever a MovingBody is added or removed
    uint32_t seenEpoch = 0;  ///< bodyEpoch at the last full sync
    bool inStep = false;

    std::vector<std::vector<int>> cells = std::vector<std::vector<int>>(kBuckets);
    std::vector<int> big;          ///< large static colliders
    std::vector<int> movers;       ///< live moving colliders with a valid shape
    std::vector<int> sortedMovers; ///< scratch
    std::vector<int> validMovers;  ///< scratch
    bool hasStatic = false;
    Bounds staticExtent;           ///< grows to cover every static collider placed in the grid

    std::vector<int> pending;   ///< registered or enabled since the last sync
    struct Moved {
        Handle transform;
        uint32_t only; ///< its watch data when it moved
    };
    std::vector<Moved> moved;   ///< watched transforms that moved or changed activity since
    std::vector<int> recheck;   ///< scratch: query candidates that changed since the last sync
    PhysicsWorld* owner = nullptr;

    // A collider's transform tells the world when it moves (or its object's activity changes),
    // so a sync looks only at what changed instead of at every registered collider.
    void TransformChanged(Transform& t) override { moved.push_back(Moved{t.handle(), t.watchData()}); }

    /// Watches t while a collider of this world sits on its object; stops when the last goes.
    /// The watch data is the slot + 1 of the one enabled collider when there is exactly one,
    /// so a move looks at it without going through the object's components; 0 otherwise.
    void UpdateWatch(Transform* t, const Collider* leaving) {
        if (!t || !t->gameObject) return;
        int count = 0;
        int only = -1;
        // Only enabled colliders need to hear of moves: enabling one syncs it afresh.
        for (const auto& comp : t->gameObject->components()) {
            const Collider* c = comp->AsCollider();
            if (c && c != leaving && c->world_ == owner && c->isEnabled()) {
                count++;
                only = c->physicsIndex;
            }
        }
        const bool any = count > 0;
        if (any && t->watcher() != this) {
            t->SetWatcher(this);
            watched.push_back(t->handle());
            if (watched.size() > 2 * registered + 64) {
                watched.erase(std::remove_if(watched.begin(), watched.end(),
                                             [this](Handle h) {
                                                 auto* w = static_cast<Transform*>(ObjectTable::Get(h));
                                                 return !w || w->watcher() != this;
                                             }),
                              watched.end());
            }
        } else if (!any && t->watcher() == this) {
            t->SetWatcher(nullptr);
        }
        if (t->watcher() == this) t->SetWatchData(count == 1 && only >= 0 ? static_cast<uint32_t>(only) + 1 : 0);
    }
    std::vector<Handle> watched; ///< transforms this world may be watching (some may have gone)

    std::vector<Pair> contacts; ///< sorted
    std::vector<Pair> next;     ///< scratch
    std::vector<Event> events;  ///< scratch
    std::vector<int> found;     ///< scratch

    bool Current(int i, uint64_t serial) const {
        return i >= 0 && static_cast<size_t>(i) < slots.size() && hot[i].c && slots[i].serial == serial;
    }

    static constexpr int kPrefetchAhead = 8;
    static void Prefetch(const Hot& h) {
        // An object's flags sit near its end, a transform's version near its start.
        if (h.go) __builtin_prefetch(reinterpret_cast<const char*>(h.go) + sizeof(GameObject) - 16);
        if (h.t) __builtin_prefetch(reinterpret_cast<const char*>(h.t) + 56);
    }

    uint32_t NewStamp() {
        if (++stampCounter == 0) {
            for (Listing& l : listing) l.stamp = 0;
            stampCounter = 1;
        }
        return stampCounter;
    }

    static Type TypeOf(const Collider* c) {
        switch (c->shape()) {
        case ColliderShape::Box: return Type::Box;
        case ColliderShape::Sphere: return Type::Sphere;
        case ColliderShape::Capsule: return Type::Capsule;
        case ColliderShape::Mesh: return Type::Mesh;
        }
        return Type::Other;
    }

    static void MakeKey(const Hot& h, float* key) {
        const Collider* c = h.c;
        key[0] = c->center.x;
        key[1] = c->center.y;
        key[2] = c->center.z;
        switch (h.type) {
        case Type::Box: {
            const Vector3& v = static_cast<const BoxCollider*>(c)->size;
            key[3] = v.x, key[4] = v.y, key[5] = v.z, key[6] = key[7] = key[8] = 0.0f;
            break;
        }
        case Type::Sphere:
            key[3] = static_cast<const SphereCollider*>(c)->radius;
            key[4] = key[5] = key[6] = key[7] = key[8] = 0.0f;
            break;
        case Type::Capsule: {
            auto* cap = static_cast<const CapsuleCollider*>(c);
            key[3] = cap->radius, key[4] = cap->height, key[5] = static_cast<float>(cap->direction);
            key[6] = key[7] = key[8] = 0.0f;
            break;
        }
        case Type::Mesh: {
            auto* m = static_cast<const MeshCollider*>(c);
            key[3] = m->boundsMin.x, key[4] = m->boundsMin.y, key[5] = m->boundsMin.z;
            key[6] = m->boundsMax.x, key[7] = m->boundsMax.y, key[8] = m->boundsMax.z;
            break;
        }
        case Type::Other:
        default:
            for (int i = 3; i < kKeySize; i++) key[i] = 0.0f;
            break;
        }
    }

    /// The transform of the nearest object carrying MovingBody, from t up; nullptr if none.
    static const Transform* BodyOf(const Transform* t) {
        for (int depth = 0; t && depth < 4096; t = t->parent(), depth++) {
            if (!t->gameObject) continue;
            for (const auto& comp : t->gameObject->components())
                if (comp && comp->IsMovingBody()) return t;
        }
        return nullptr;
    }

    // ---- grid ----------------------------------------------------------------------------------

    void GridRemove(int i) {
        Slot& s = slots[i];
        if (!s.inGrid) return;
        auto erase = [i](std::vector<int>& v) {
            auto it = std::find(v.begin(), v.end(), i);
            if (it != v.end()) {
                *it = v.back();
                v.pop_back();
            }
        };
        if (s.big) erase(big);
        else ForEachBucket(s.rect, [&](int b) { erase(cells[b]); });
        s.inGrid = false;
    }

    static bool Inside(const Bounds& inner, const Bounds& outer) {
        return inner.min.x >= outer.min.x && inner.min.y >= outer.min.y && inner.min.z >= outer.min.z &&
               inner.max.x <= outer.max.x && inner.max.y <= outer.max.y && inner.max.z <= outer.max.z;
    }

    void GridPlace(int i) {
        Slot& s = slots[i];
        Bounds& gridBox = listing[i].gridBox;
        if (s.inGrid && Inside(s.box, gridBox)) return;
        GridRemove(i);
        const Vector3 grow(kGridMargin);
        gridBox = Bounds{s.box.min - grow, s.box.max + grow};
        const CellRect r = RectOf(gridBox);
        s.rect = r;
        s.big = r.area() > kMaxCellsPerCollider;
        if (s.big) big.push_back(i);
        else ForEachBucket(r, [&](int b) { cells[b].push_back(i); });
        s.inGrid = true;
        if (!hasStatic) {
            staticExtent = gridBox;
            hasStatic = true;
        } else {
            staticExtent.min = glm::min(staticExtent.min, gridBox.min);
            staticExtent.max = glm::max(staticExtent.max, gridBox.max);
        }
    }

    /// A static collider whose transform only moved, by so little that its box is still inside
    /// the grown box it is listed by: nothing to do now. It stays stale (its version differs)
    /// and is synced when a query or a step looks at it. False when it needs a sync now.
    bool StillListed(int i) const { return StillListed(hot[i], slots[i], listing[i], keys[i], Transform::hierarchyEpoch()); }
    static bool StillListed(const Hot& h, const Slot& s, const Listing& l, const Key& key0, uint32_t epoch) {
        if (!h.c || !h.live || h.moving || !s.valid || !s.built || !s.inGrid) return false;
        if (!h.go->activeInHierarchy() || h.t->turnVersion() != s.builtTurn) return false;
        if (s.bodyEpoch != epoch) return false;
        float key[kKeySize];
        MakeKey(h, key);
        if (!SameKey(key, key0.v)) return false;
        const Vector3 d = h.t->position() - s.builtPosition;
        const Bounds now{s.box.min + d, s.box.max + d};
        return Inside(now, l.gridBox); // false for NaN too
    }

    /// The world positions at which StillListed finds the collider inside its listing box, all
    /// else unchanged, as a box: its transform may move within it without telling us. Exact to
    /// the bit: the test adds (position - builtPosition) to the box, a sum that never falls as
    /// the position grows, so each end is the first value from an estimate that passes. False
    /// when no such box is found (every move is then noted and checked).
    static bool QuietBoxOf(const Slot& s, const Listing& listed, Vector3& lo, Vector3& hi) {
        for (int a = 0; a < 3; a++) {
            const float built = s.builtPosition[a];
            const float boxMin = s.box.min[a], boxMax = s.box.max[a];
            const float gridMin = listed.gridBox.min[a], gridMax = listed.gridBox.max[a];
            auto minOk = [&](float p) { return boxMin + (p - built) >= gridMin; };
            auto maxOk = [&](float p) { return boxMax + (p - built) <= gridMax; };
            float l = built + (gridMin - boxMin);
            float h = built + (gridMax - boxMax);
            for (int k = 0; k < 8 && !minOk(l); k++) l = std::nextafter(l, std::numeric_limits<float>::infinity());
            for (int k = 0; k < 8 && !maxOk(h); k++) h = std::nextafter(h, -std::numeric_limits<float>::infinity());
            if (!minOk(l) || !maxOk(h) || !(l <= h)) return false;
            lo[a] = l;
            hi[a] = h;
        }
        return true;
    }

    // ---- sync: bring the cached shapes, the grid and the movers up to date ----------------------

    /// Brings one collider up to date. A resting static collider costs two reads: its object's
    /// active flag and its transform's version; its values are read again when that version
    /// changes. Moving colliders pick up new values every time.
    void SyncSlot(int i, bool reclassify) {
        Hot& h = hot[i];
        if (!h.c) return;
        if (!h.go || !h.t) {
            h.go = h.c->gameObject;
            h.t = h.c->transform;
        }
        // Whatever follows may change what the quiet box was worked out from.
        if (h.t) h.t->ClearQuietBox();
        bool live = h.enabled && h.go && h.t && h.go->activeInHierarchy();
        if (!live) {
            if (h.live) GridRemove(i);
            h.live = false;
            return;
        }
        uint32_t v = h.t->version();
        bool changed = !h.live || v != h.version;
        if (!changed && !reclassify && !h.moving) return; // the common case: at rest
        Slot& s = slots[i];
        // Which body a collider belongs to changes only with the hierarchy or the bodies.
        if (reclassify || (changed && s.bodyEpoch != Transform::hierarchyEpoch())) {
            s.body = BodyOf(h.t);
            s.bodyEpoch = Transform::hierarchyEpoch();
            h.moving = s.body != nullptr;
        }
        if (h.moving && !changed) {
            float key[kKeySize];
            MakeKey(h, key);
            changed = !SameKey(key, keys[i].v);
        }
        if (changed) {
            h.version = v;
            float key[kKeySize];
            MakeKey(h, key);
            const bool sameKey = SameKey(key, keys[i].v);
            const Vector3 pos = h.t->position();
            const uint32_t turn = h.t->turnVersion();
            bool sameTurn = s.built && turn == s.builtTurn;
            Quaternion rot = s.builtRotation;
            Vector3 scale = s.builtScale;
            if (!sameTurn) {
                rot = h.t->rotation();
                scale = h.t->lossyScale();
                sameTurn = s.built && rot == s.builtRotation && scale == s.builtScale;
            }
            s.builtTurn = turn;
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
                std::memcpy(keys[i].v, key, sizeof key);
                s.shape = geom::Shape{};
                s.valid = geom::BuildWorldShape(*h.c, s.shape);
                if (s.valid) s.box = s.shape.Aabb();
                s.builtRotation = rot;
                s.builtScale = scale;
            }
            s.builtPosition = pos;
            s.built = true;
        }
        h.live = true;
        if (h.moving || !s.valid) GridRemove(i);
        else GridPlace(i);
        if (!h.listed && IsMover(i)) {
            h.listed = true;
            movers.push_back(i);
        }
    }

    /// Live and moving; `movers` lists these, those whose shape is not finite right now included
    /// (they must be looked at again at each sync), and the tests skip shapes that aren't valid.
    bool IsMover(int i) const { return hot[i].c && hot[i].live && hot[i].moving; }

    /// Every collider, when a MovingBody came or went (which colliders move may have changed).
    void SyncAll() {
        bool reclassify = seenEpoch != bodyEpoch;
        seenEpoch = bodyEpoch;
        const int n = static_cast<int>(hot.size());
        for (int i = 0; i < n; i++) {
            if (i + kPrefetchAhead < n) Prefetch(hot[i + kPrefetchAhead]);
            SyncSlot(i, reclassify);
        }
        pending.clear();
        ClearMoved();
        SyncMovers();
    }

    void ClearMoved() {
        for (const Moved& m : moved)
            if (auto* t = static_cast<Transform*>(ObjectTable::Get(m.transform))) {
                t->ClearChangeNote();
                t->ClearQuietBox();
            }
        moved.clear();
    }

    /// The moving colliders pick up new values every time; those that stopped moving leave.
    void SyncMovers() {
        size_t out = 0;
        for (size_t k = 0; k < movers.size(); k++) {
            int i = movers[k];
            SyncSlot(i, false);
            if (IsMover(i)) movers[out++] = i;
            else hot[i].listed = false;
        }
        movers.resize(out);
    }

    /// Before a step and before a query: the colliders registered, enabled, moved or
    /// (de)activated since the last sync, and the moving ones.
    void Sync() {
        if (seenEpoch != bodyEpoch) {
            SyncAll();
            return;
        }
        for (size_t k = 0; k < pending.size(); k++) SyncSlot(pending[k], false);
        pending.clear();
        // Syncing never resizes the tables nor adds moves, so they are read through plain
        // pointers here (through the members, every store made on the way would have them read
        // again).
        const Moved* const M = moved.data();
        const size_t nMoved = moved.size();
        const Hot* const H = hot.data();
        const Slot* const S = slots.data();
        const Listing* const L = listing.data();
        const Key* const K = keys.data();
        const size_t nHot = hot.size();
        const uint32_t epoch = Transform::hierarchyEpoch();
        for (size_t k = 0; k < nMoved; k++) {
            const Moved m = M[k];
            auto* t = static_cast<Transform*>(ObjectTable::Get(m.transform));
            if (!t || !t->gameObject) {
                if (t) t->ClearChangeNote();
                continue;
            }
            if (m.only != 0 && m.only <= nHot) {
                // Its one enabled collider, if that slot still holds a collider of this object
                // (a slot freed and reused elsewhere sends it the long way round).
                const size_t i = m.only - 1;
                const Hot& h = H[i];
                if (h.c && h.t == t) { // a slot of this world, so the collider is one of ours
                    const bool still = StillListed(h, S[i], L[i], K[i], epoch);
                    t->ClearChangeNote();
                    if (still) {
                        // Until it leaves the box it may drift in, its moves need no note.
                        Vector3 lo, hi;
                        if (QuietBoxOf(S[i], L[i], lo, hi)) t->SetQuietBox(lo, hi);
                        else t->ClearQuietBox();
                    } else {
                        SyncSlot(static_cast<int>(i), false);
                    }
                    continue;
                }
            }
            t->ClearChangeNote();
            t->ClearQuietBox();
            for (const auto& comp : t->gameObject->components()) {
                Collider* c = comp->AsCollider();
                if (!c || c->world_ != owner) continue;
                const int i = c->physicsIndex;
                if (i >= 0 && static_cast<size_t>(i) < hot.size() && hot[i].c == c && !StillListed(i))
                    SyncSlot(i, false);
            }
        }
        moved.clear();
    }

    /// Before a step: what changed, and the moving colliders' own values (a collider's size
    /// can change without its transform moving).
    void SyncForStep() {
        Sync();
        SyncMovers();
    }

    /// Before a query: what changed since the last look. Moving colliders that were not moved
    /// keep the values of the last step; static ones that moved a little are synced when the
    /// query meets them.
    void SyncForQuery() { Sync(); }

    /// A static query candidate whose object was deactivated or whose transform changed since it
    /// was last synced.
    bool Stale(int j) const {
        const Hot& h = hot[j];
        return !h.go->activeInHierarchy() || h.t->version() != h.version;
    }

    // ---- pairs ---------------------------------------------------------------------------------

    void AddPair(std::vector<Pair>& out, int i, int j) const {
        uint64_t si = slots[i].serial, sj = slots[j].serial;
        if (si < sj) out.push_back(Pair{si, sj, i, j});
        else out.push_back(Pair{sj, si, j, i});
    }

    void TestPair(std::vector<Pair>& out, int i, int j) const {
        const Slot& a = slots[i];
        const Slot& b = slots[j];
        if (a.body && a.body == b.body) return; // parts of one body never touch each other
        if (a.box.Intersects(b.box) && geom::Overlap(a.shape, b.shape)) AddPair(out, i, j);
    }

    void FindPairs(std::vector<Pair>& out) {
        out.clear();
        validMovers.clear();
        for (int m : movers)
            if (slots[m].valid) validMovers.push_back(m);
        for (int m : validMovers) {
            uint32_t st = NewStamp();
            listing[m].stamp = st;
            const Bounds& mb = slots[m].box;
            auto visit = [&](int j) {
                Listing& l = listing[j];
                if (!mb.Intersects(l.gridBox) || l.stamp == st) return;
                l.stamp = st;
                if (Stale(j)) recheck.push_back(j); // synced after the walk (syncing may relist it)
                else TestPair(out, m, j);
            };
            ForEachBucket(RectOf(slots[m].box), [&](int b) {
                for (int j : cells[b]) visit(j);
            });
            for (int j : big) visit(j);
            Recheck(-1, [&](int j) {
                if (!hot[j].moving) TestPair(out, m, j);
            });
        }
        // moving against moving: sweep along x
        sortedMovers = validMovers;
        std::sort(sortedMovers.begin(), sortedMovers.end(),
                  [this](int a, int b) { return slots[a].box.min.x < slots[b].box.min.x; });
        for (size_t i = 0; i < sortedMovers.size(); i++) {
            const float maxX = slots[sortedMovers[i]].box.max.x;
            for (size_t k = i + 1; k < sortedMovers.size() && slots[sortedMovers[k]].box.min.x <= maxX; k++)
                TestPair(out, sortedMovers[i], sortedMovers[k]);
        }
        std::sort(out.begin(), out.end());
    }

    void DropContactsOf(int i) {
        contacts.erase(std::remove_if(contacts.begin(), contacts.end(),
                                      [i](const Pair& p) { return p.ia == i || p.ib == i; }),
                       contacts.end());
    }

    // ---- queries -------------------------------------------------------------------------------

    /// Whether a query tests slot j: once per query stamp, live, on the mask's layers. A static
    /// one that changed since its last sync goes to `recheck` instead, to be synced and tested
    /// after the walk over the grid (syncing moves it in the grid).
    bool Candidate(int j, uint32_t st, int mask, bool fromGrid) {
        Listing& l = listing[j];
        if (l.stamp == st) return false;
        l.stamp = st;
        const Hot& h = hot[j];
        if (!h.c || !h.live || !slots[j].valid) return false;
        if (fromGrid && Stale(j)) {
            recheck.push_back(j);
            return false;
        }
        return LayerInMask(h.go->layer, mask);
    }

    /// Syncs the rechecked candidates; calls test(j) for those still taking part on the mask.
    template <class F>
    void Recheck(int mask, F&& test) {
        for (size_t k = 0; k < recheck.size(); k++) {
            int j = recheck[k];
            SyncSlot(j, false);
            if (hot[j].c && hot[j].live && slots[j].valid && LayerInMask(hot[j].go->layer, mask)) test(j);
        }
        recheck.clear();
    }
};

// ---------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) { impl_->owner = this; }

PhysicsWorld::~PhysicsWorld() {
    for (Handle th : impl_->watched)
        if (auto* t = static_cast<Transform*>(ObjectTable::Get(th)); t && t->watcher() == impl_.get())
            t->SetWatcher(nullptr);
    for (auto& h : impl_->hot)
        if (h.c) {
            h.c->world_ = nullptr;
            h.c->physicsIndex = -1;
        }
}

void PhysicsWorld::NoteBodiesChanged() {
    if (++impl_->bodyEpoch == 0) impl_->bodyEpoch = 1;
}

void PhysicsWorld::Register(Collider* c) {
    if (!c || c->world_ == this) return;
    if (c->world_) c->world_->Unregister(c);
    Impl& w = *impl_;
    int i;
    if (!w.freeSlots.empty()) {
        i = w.freeSlots.back();
        w.freeSlots.pop_back();
    } else {
        i = static_cast<int>(w.slots.size());
        w.slots.emplace_back();
        w.listing.emplace_back();
        w.hot.emplace_back();
        w.keys.emplace_back();
    }
    w.slots[i] = Impl::Slot{};
    w.listing[i] = Impl::Listing{};
    w.slots[i].serial = w.nextSerial++;
    w.keys[i] = Impl::Key{};
    Impl::Hot& h = w.hot[i];
    h = Impl::Hot{};
    h.c = c;
    h.go = c->gameObject;
    h.t = c->transform;
    h.type = Impl::TypeOf(c);
    h.enabled = c->isEnabled();
    c->world_ = this;
    c->physicsIndex = i;
    w.registered++;
    w.pending.push_back(i);
    w.UpdateWatch(c->transform, nullptr);
}

void PhysicsWorld::Unregister(Collider* c) { Unregister(c, false); }

void PhysicsWorld::Unregister(Collider* c, bool dying) {
    if (!c || c->world_ != this) return;
    Impl& w = *impl_;
    int i = c->physicsIndex;
    // A collider being destroyed may sit on an object that is half gone: leave its transform be
    // (a watch left on a live transform only costs an empty look; the world clears it at the end).
    if (!dying) w.UpdateWatch(c->transform, c);
    c->world_ = nullptr;
    c->physicsIndex = -1;
    if (i < 0 || static_cast<size_t>(i) >= w.slots.size() || w.hot[i].c != c) return;
    w.DropContactsOf(i);
    w.GridRemove(i);
    w.movers.erase(std::remove(w.movers.begin(), w.movers.end(), i), w.movers.end());
    w.pending.erase(std::remove(w.pending.begin(), w.pending.end(), i), w.pending.end());
    w.slots[i] = Impl::Slot{};
    w.listing[i] = Impl::Listing{};
    w.hot[i] = Impl::Hot{};
    w.freeSlots.push_back(i);
    w.registered--;
}

void PhysicsWorld::Forget(Collider* c) {
    if (!c || c->world_ != this) return;
    Impl& w = *impl_;
    int i = c->physicsIndex;
    if (i < 0 || static_cast<size_t>(i) >= w.slots.size() || w.hot[i].c != c) return;
    w.DropContactsOf(i);
    w.GridRemove(i);
    w.movers.erase(std::remove(w.movers.begin(), w.movers.end(), i), w.movers.end());
    w.hot[i].listed = false;
    w.hot[i].live = false;
    w.hot[i].enabled = c->isEnabled();
}

void PhysicsWorld::NoteEnabled(Collider* c) {
    if (!c || c->world_ != this) return;
    int i = c->physicsIndex;
    if (i < 0 || static_cast<size_t>(i) >= impl_->hot.size() || impl_->hot[i].c != c) return;
    impl_->hot[i].enabled = c->isEnabled();
    if (c->isEnabled()) impl_->pending.push_back(i);
    impl_->UpdateWatch(c->transform, nullptr);
}

void PhysicsWorld::Step(const ContactCallback& report) {
    Impl& w = *impl_;
    if (w.inStep) return; // a handler stepping physics again does nothing
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{w.inStep};
    w.inStep = true;

    w.SyncForStep();
    // Contacts of colliders that stopped taking part go without a report.
    w.contacts.erase(std::remove_if(w.contacts.begin(), w.contacts.end(),
                                    [&w](const Impl::Pair& p) {
                                        return !w.Current(p.ia, p.sa) || !w.Current(p.ib, p.sb) ||
                                               !w.hot[p.ia].live || !w.hot[p.ib].live;
                                    }),
                     w.contacts.end());
    w.FindPairs(w.next);

    // Both lists are sorted: one merge gives the enters and leaves in pair order.
    w.events.clear();
    size_t i = 0, k = 0;
    while (i < w.contacts.size() || k < w.next.size()) {
        if (k == w.next.size() || (i < w.contacts.size() && w.contacts[i] < w.next[k])) {
            w.events.push_back({w.contacts[i++], false});
        } else if (i == w.contacts.size() || w.next[k] < w.contacts[i]) {
            w.events.push_back({w.next[k++], true});
        } else {
            i++;
            k++;
        }
    }
    w.contacts.swap(w.next);
    if (!report) return;

    // Handlers may disable, deactivate, destroy or create colliders: look every slot up again.
    for (size_t e = 0; e < w.events.size(); e++) {
        const Impl::Event ev = w.events[e];
        if (!w.Current(ev.pair.ia, ev.pair.sa) || !w.Current(ev.pair.ib, ev.pair.sb)) continue;
        Collider* a = w.hot[ev.pair.ia].c;
        Collider* b = w.hot[ev.pair.ib].c;
        if (!a->isLive() || !b->isLive()) continue;
        report(*a, *b, ev.enter);
    }
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           int layerMask) {
    hit = RaycastHit{};
    if (!Finite(origin) || !Finite(direction) || !(maxDistance >= 0.0f)) return false;
    float len = glm::length(direction);
    if (!(len > 0.0f) || !std::isfinite(len)) return false;
    const Vector3 d = direction / len;
    Impl& w = *impl_;
    w.SyncForQuery();

    const uint32_t st = w.NewStamp();
    float bestT = std::numeric_limits<float>::infinity();
    uint64_t bestSerial = std::numeric_limits<uint64_t>::max();
    int best = -1;
    auto test = [&](int j) {
        const Impl::Slot& s = w.slots[j];
        float t;
        if (!geom::RayHit(s.shape, origin, d, maxDistance, t)) return;
        if (t < bestT || (t == bestT && s.serial < bestSerial)) {
            bestT = t;
            bestSerial = s.serial;
            best = j;
        }
    };
    auto consider = [&](int j) {
        if (w.Candidate(j, st, layerMask, true)) test(j);
    };

    // Static colliders: walk the grid cells under the ray (over x and z), nearest first, and stop
    // once a hit lies before the cell being left: nothing in later cells can be nearer.
    if (w.hasStatic) {
        float t0 = 0.0f, t1 = maxDistance;
        bool inside = true;
        for (int a = 0; a < 3 && inside; a++) {
            if (std::fabs(d[a]) < 1e-12f) {
                if (origin[a] < w.staticExtent.min[a] || origin[a] > w.staticExtent.max[a]) inside = false;
                continue;
            }
            float ta = (w.staticExtent.min[a] - origin[a]) / d[a];
            float tb = (w.staticExtent.max[a] - origin[a]) / d[a];
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
            if (t0 > t1) inside = false;
        }
        if (inside) {
            float cellsAcross = (t1 - t0) * (std::fabs(d.x) + std::fabs(d.z)) / kCell;
            if (!(cellsAcross < 2.0f * kBuckets)) {
                for (const auto& bucket : w.cells)
                    for (int j : bucket) consider(j);
            } else {
                Vector3 p = origin + d * t0;
                int ix = CellOf(p.x), iz = CellOf(p.z);
                const float inf = std::numeric_limits<float>::infinity();
                int sx = d.x > 0 ? 1 : (d.x < 0 ? -1 : 0);
                int sz = d.z > 0 ? 1 : (d.z < 0 ? -1 : 0);
                float tMaxX = sx ? t0 + ((ix + (sx > 0 ? 1 : 0)) * kCell - p.x) / d.x : inf;
                float tMaxZ = sz ? t0 + ((iz + (sz > 0 ? 1 : 0)) * kCell - p.z) / d.z : inf;
                float dX = sx ? kCell / std::fabs(d.x) : inf;
                float dZ = sz ? kCell / std::fabs(d.z) : inf;
                int budget = static_cast<int>(cellsAcross) + 4;
                for (int steps = 0; steps <= budget; steps++) {
                    for (int j : w.cells[BucketOf(ix, iz)]) consider(j);
                    float tExit = std::min(tMaxX, tMaxZ);
                    if (bestT < tExit || tExit > t1) break;
                    if (tMaxX < tMaxZ) {
                        ix += sx;
                        tMaxX += dX;
                    } else {
                        iz += sz;
                        tMaxZ += dZ;
                    }
                }
            }
        }
    }
    for (int j : w.big) consider(j);
    for (int j : w.movers)
        if (w.Candidate(j, st, layerMask, false)) test(j);
    w.Recheck(layerMask, test);

    if (best < 0) return false;
    hit.collider = w.hot[best].c;
    hit.transform = w.hot[best].t;
    hit.point = origin + d * bestT;
    hit.distance = bestT;
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, int layerMask) {
    std::vector<Collider*> out;
    OverlapSphere(center, radius, out, layerMask);
    return out;
}

void PhysicsWorld::OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& out, int layerMask) {
    if (!Finite(center) || !(radius >= 0.0f)) return;
    Impl& w = *impl_;
    w.SyncForQuery();
    geom::Shape q;
    q.kind = geom::Kind::Sphere;
    q.center = center;
    q.radius = radius;
    const Bounds qb = q.Aabb();
    const uint32_t st = w.NewStamp();
    w.found.clear();
    auto test = [&](int j) {
        const Impl::Slot& s = w.slots[j];
        if (qb.Intersects(s.box) && geom::Overlap(q, s.shape)) w.found.push_back(j);
    };
    auto consider = [&](int j) {
        // The box it is listed by holds it wherever it is now: most are ruled out here, before
        // anything of theirs elsewhere in memory is read.
        if (qb.Intersects(w.listing[j].gridBox) && w.Candidate(j, st, layerMask, true)) test(j);
    };
    ForEachBucket(RectOf(qb), [&](int b) {
        for (int j : w.cells[b]) consider(j);
    });
    for (int j : w.big) consider(j);
    for (int j : w.movers)
        if (w.Candidate(j, st, layerMask, false)) test(j);
    w.Recheck(layerMask, test);
    std::sort(w.found.begin(), w.found.end(), [&w](int a, int b) { return w.slots[a].serial < w.slots[b].serial; });
    out.reserve(out.size() + w.found.size());
    for (int j : w.found) out.push_back(w.hot[j].c);
}

size_t PhysicsWorld::colliderCount() const { return impl_->registered; }
size_t PhysicsWorld::contactCount() const { return impl_->contacts.size(); }
