#pragma once
// Ray casts, overlap queries and layers.
#include <string>
#include <string_view>
#include <vector>
#include "platform/physics/Collider.h"

namespace LayerMask {
constexpr int AllLayers = -1;
/// Every layer except "Ignore Raycast" (layer 2).
constexpr int DefaultRaycastLayers = ~(1 << 2);
/// The layer number of a name (the lowest when two share it), or -1 when no layer has that name.
/// Layer names are a project setting: one table for the whole process.
int NameToLayer(std::string_view name);
/// The name of a layer, "" when it has none or is out of range.
std::string LayerToName(int layer);
/// Names a layer (0..31; others are ignored; an empty name removes it). Layers 0 "Default",
/// 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water" and 5 "UI" exist from the start.
void DefineLayer(int layer, std::string name);
} // namespace LayerMask

struct RaycastHit {
    Collider* collider = nullptr;
    Transform* transform = nullptr;
    Vector3 point{0.0f};
    float distance = 0.0f;
};

// Queries and time: a query sees every collider where it is now, registered, enabled, moved,
// activated or deactivated since the last step included. A change of a collider's own values
// (size, radius, centre) is read at the next physics step for a moving collider, and with the
// next move of its transform for a static one.
namespace Physics {
/// The nearest collider hit by the ray within maxDistance on the layers of `layerMask`.
/// Ties are broken by creation order, so the answer is deterministic. Only live colliders
/// count, and a collider the ray starts inside is not hit. A zero or non-finite direction, a
/// negative or NaN maxDistance hit nothing; an infinite maxDistance is allowed.
bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
             int layerMask = LayerMask::DefaultRaycastLayers);
/// The live colliders overlapping a sphere, on the layers of `layerMask` (-1: every layer), in
/// creation order. A negative or NaN radius finds nothing.
std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask = LayerMask::AllLayers);
/// The same into `out` (cleared first), for callers that ask every step.
void OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& out,
                   int layerMask = LayerMask::AllLayers);
} // namespace Physics
