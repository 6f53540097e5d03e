#pragma once
// The colliders of one physics world and their cached world shapes (internal to the physics
// module).
//
// Promises: after Sync(), every registered collider's body, liveness and place in the grid are
// those of its transform now, and `movers` lists exactly the live colliders of moving bodies. The
// cached shape and box are current too, except for a static or kinematic collider that only
// slid while its fat box still holds it: that one is marked stale, and Fresh() brings its shape
// up to date when a step or a query meets it in the grid. So a car driving along its route costs
// a look at its transform per frame, and its shape is moved only when something comes near.
// Sync looks only at what changed: colliders registered or enabled since (the pending list),
// transforms that told it they moved or changed activity (it listens to every transform that
// carries an enabled collider), and, when a body was added or removed, everything. Colliders are
// kept in slots; a slot's serial number (its registration order) orders reports and query
// answers, whatever slot it got.
//
// Bodies: a collider belongs to the nearest object at or above it carrying a MovingBody (it moves
// and touches everything) or a KinematicBody (it moves, touching only moving bodies); with neither
// it is static. Static and kinematic colliders are listed in the grid by fat boxes (a static one by
// its true box until it first moves; a kinematic one that drove out of its room gets more room
// ahead, in the direction it went).
#include <memory>
#include <vector>
#include "platform/core/World.h"
#include "platform/physics/Geometry.h"
#include "platform/physics/Grid.h"
#include "platform/physics/PhysicsWorld.h"

namespace physics {

enum class Type : unsigned char { Box, Sphere, Capsule, Mesh, Other };
enum class BodyKind : unsigned char { Static, Kinematic, Moving };

constexpr int kKeySize = 9;

/// What every sync reads for every collider, packed apart from the rest.
struct Hot {
    Collider* c = nullptr; ///< nullptr: free slot
    GameObject* go = nullptr;
    Transform* t = nullptr;
    uint32_t version = 0;  ///< transform version the cached shape was built at (0: rebuild)
    Type type = Type::Other;
    BodyKind body = BodyKind::Static;
    bool enabled = false;  ///< the collider's enabled flag (Collider::SetEnabled keeps it)
    bool live = false;     ///< took part at its last sync
    bool listed = false;   ///< in `movers`
    bool stale = false;    ///< slid since its shape was built: Fresh() moves the shape
    bool moving() const { return body == BodyKind::Moving; }
};

/// The collider values the cached shape was built from.
struct Key {
    float v[kKeySize] = {};
};

struct Slot {
    Key key;               ///< the values the shape was built from (read with the placement below)
    uint64_t serial = 0;   ///< registration number: the creation order used for sorting
    bool valid = false;    ///< the cached shape is finite
    const Transform* body = nullptr; ///< transform carrying the nearest body (compared only)
    uint32_t bodyAt = 0;             ///< the world's hierarchy version `body` was found at (0: never)
    bool built = false;              ///< the shape was built at the placement below
    bool listedBefore = false;       ///< has been in the grid (a static one then gets room to move)
    Vector3 builtPosition{0.0f};
    Quaternion builtRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 builtScale{1.0f};
    Bounds box;
    geom::Shape shape;
};

/// Where a listed static or kinematic collider may slide to, untouched, while its transform keeps
/// the turn, scale and hierarchy it was built at: positions that keep its box inside its fat box.
struct Quiet {
    Vector3 lo{1.0f}, hi{0.0f}; ///< empty unless listed
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 scale{1.0f};
    uint32_t hierarchyAt = 0;
    Vector3 from{0.0f}; ///< where it was when last listed afresh
};

class ColliderStore final : public TransformListener {
public:
    ColliderStore(PhysicsWorld& owner, const World& world) : owner_(owner), world_(world) {}
    ~ColliderStore();

    std::vector<Hot> hot;    ///< by slot
    std::vector<Slot> slots; ///< by slot
    std::vector<int> movers; ///< live colliders of moving bodies, those without a finite shape included
    grid::Grid grid;
    size_t registered = 0;

    /// A slot for c (registered, its sync pending); returns the slot.
    int Add(Collider* c);
    /// Frees c's slot (out of the grid and the movers); `dying`: leave its transform alone.
    void Remove(Collider* c, bool dying);
    /// c stopped taking part (disabled): out of the grid and the movers until it syncs again.
    void Drop(int i);
    /// c's enabled flag changed.
    void NoteEnabled(int i);
    /// c's values changed: its shape is built afresh at the next sync.
    void NoteValuesChanged(int i);
    void NoteBodiesChanged() {
        if (++bodiesVersion_ == 0) bodiesVersion_ = 1;
    }

    /// Brings everything that changed up to date (see the head of this file).
    void Sync();
    /// Sync, and the moving colliders' own values (a size can change without a move).
    void SyncForStep();
    /// Brings a stale collider's shape up to date (a walk met it); false if it has no finite
    /// shape now. The grid is left alone until FinishWalk().
    bool Fresh(int i) { return !hot[i].stale || Freshen(i); }
    /// After a walk over the grid: lists again what Fresh() found outside its fat box.
    void FinishWalk() {
        if (!relist_.empty()) Relist();
    }

    /// Slot i holds a collider registered with that serial.
    bool Current(int i, uint64_t serial) const {
        return i >= 0 && static_cast<size_t>(i) < slots.size() && hot[i].c && slots[i].serial == serial;
    }
    /// Slot of c if c is registered here, else -1.
    int SlotOf(const Collider* c) const;

private:
    void TransformChanged(Transform& t) override { moved_.push_back(t.handle()); }
    /// Listens to t while an enabled collider of this world sits on its object (but `leaving`).
    void UpdateListen(Transform* t, const Collider* leaving);
    void SyncSlot(int i, bool reclassify);
    /// A listened-to transform of slot i moved: marks it stale if it only slid inside its quiet
    /// box, else syncs it.
    void SyncMoved(int i);
    bool Freshen(int i);
    void Relist();
    /// Brings slot i's shape and box to its transform now: moved along when it only slid, else
    /// built afresh from `key` (its values now).
    void Reshape(int i, const float* key, bool sameKey);
    /// Slot i was just listed (or kept) in the grid: works out where it may slide untouched.
    void SetQuiet(int i);
    void SyncAll();
    void SyncMovers();

    PhysicsWorld& owner_;
    const World& world_;
    std::vector<int> free_;
    uint64_t nextSerial_ = 1;
    uint32_t bodiesVersion_ = 1; ///< bumped whenever a MovingBody or KinematicBody comes or goes
    uint32_t seenBodies_ = 0;    ///< bodiesVersion_ at the last full sync
    std::vector<int> pending_;   ///< registered, enabled or changed since the last sync
    std::vector<Handle> moved_;  ///< listened-to transforms that told of a change since
    std::vector<Handle> listened_; ///< transforms this store may be listening to (some may have gone)
    /// By a listened-to transform's handle index: the slot of its one enabled collider, or -1
    /// (none, or several), so that a move finds it without a look through the components.
    std::vector<int> sole_;
    std::vector<Quiet> quiet_;   ///< by slot
    std::vector<int> relist_;    ///< met stale slots that left their fat box (see FinishWalk)
};

} // namespace physics

/// The state of one physics world: its colliders and the contacts of the last step.
struct PhysicsWorld::Impl {
    struct Pair {
        uint64_t sa, sb; ///< serials, sa < sb
        int ia, ib;      ///< slots
        bool operator<(const Pair& o) const { return sa != o.sa ? sa < o.sa : sb < o.sb; }
    };
    struct Event {
        Pair pair;
        bool enter;
    };

    Impl(PhysicsWorld& owner, const World& world) : store(owner, world) {}

    physics::ColliderStore store;
    std::vector<Pair> contacts; ///< sorted
    bool inStep = false;

    // scratch
    std::vector<Pair> next;
    std::vector<Event> events;
    std::vector<int> sortedMovers;
    std::vector<int> validMovers;
    std::vector<int> found;

    /// The overlapping pairs now, sorted (Contacts.cpp).
    void FindPairs(std::vector<Pair>& out);
    void DropContactsOf(int i);
};
