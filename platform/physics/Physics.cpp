/*
 * Holds the process-wide table of 32 layer names and passes ray casts and sphere overlaps on to
 * the current world's physics. Name lookups keep their last answer, so names must change through
 * DefineLayer, which drops it. Without a current world, or with one that has no physics, the
 * queries find nothing.
 */
#include "platform/physics/Physics.h"
#include <array>
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

std::array<std::string, 32>& LayerNames() {
    // Built on first use, so it is ready however early a caller asks. Slots not named here hold
    // empty strings.
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}

} // namespace

namespace LayerMask {

namespace {
// The last name looked up and its answer (rivals ask for the same one every physics step);
// defining a layer forgets it.
struct LastLookup {
    std::string name;
    int layer = -1;
    bool valid = false;
};
LastLookup& Last() {
    static LastLookup last;
    return last;
}
} // namespace

int NameToLayer(std::string_view name) {
    // An empty name would otherwise match the first unnamed slot.
    if (name.empty()) return -1;
    LastLookup& last = Last();
    if (last.valid && last.name == name) return last.layer;
    const auto& names = LayerNames();
    int found = -1;
    for (int i = 0; i < 32 && found < 0; i++)
        if (names[i] == name) found = i;
    last.name = std::string(name);
    // A miss is remembered too, as -1.
    last.layer = found;
    last.valid = true;
    return found;
}

std::string LayerToName(int layer) {
    if (layer < 0 || layer > 31) return "";
    return LayerNames()[layer];
}

void DefineLayer(int layer, std::string name) {
    if (layer < 0 || layer > 31) return;
    LayerNames()[layer] = std::move(name);
    // The remembered name may have moved to another layer, lost its layer or just gained one.
    Last().valid = false;
}

} // namespace LayerMask

namespace Physics {

namespace {
/// The current world's physics, or nullptr.
PhysicsWorld* Current() {
    World* w = World::Current();
    return w ? w->Find<PhysicsWorld>() : nullptr;
}
} // namespace

bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, int layerMask) {
    PhysicsWorld* physics = Current();
    if (!physics) {
        // Clears what a reused hit held from an earlier cast.
        hit = RaycastHit{};
        return false;
    }
    return physics->Raycast(origin, direction, hit, maxDistance, layerMask);
}

std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask) {
    PhysicsWorld* physics = Current();
    return physics ? physics->OverlapSphere(center, radius, layerMask) : std::vector<Collider*>{};
}

void OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& out, int layerMask) {
    // PhysicsWorld appends to out, so it is emptied here, even when there is no physics to ask.
    out.clear();
    if (PhysicsWorld* physics = Current()) physics->OverlapSphere(center, radius, out, layerMask);
}

} // namespace Physics
