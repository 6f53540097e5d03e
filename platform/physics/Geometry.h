#pragma once
// World-space trigger shapes and their exact tests (internal to the physics module).
// Boxes and mesh colliders are oriented boxes; spheres and capsules are a point or a segment
// with a radius. Touching counts as overlapping.
#include <algorithm>
#include <glm/glm.hpp>
#include "platform/physics/Collider.h"

namespace geom {

enum class Kind : unsigned char { Box, Sphere, Capsule };

struct Shape {
    Kind kind = Kind::Sphere;
    Vector3 center{0.0f}; ///< box and sphere centre; capsule mid point
    glm::mat3 axes{1.0f}; ///< box: orthonormal local axes as columns
    Vector3 half{0.0f};   ///< box: half extents along those axes
    float radius = 0.0f;  ///< sphere and capsule
    Vector3 p0{0.0f};     ///< capsule: ends of the inner segment
    Vector3 p1{0.0f};

    Bounds Aabb() const;
};

/// The collider's shape in world space at its transform's current placement. False when the
/// placement or the collider's values are not finite (such a collider touches nothing).
bool BuildWorldShape(const Collider& c, Shape& out);

bool Overlap(const Shape& a, const Shape& b);

inline float Dist2(const Vector3& a, const Vector3& b) {
    const Vector3 d = a - b;
    return glm::dot(d, d);
}
inline Vector3 ClosestOnSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
    const Vector3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    if (len2 <= 0.0f) return a;
    const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}
/// Point in the box's own frame (centre at the origin, axes aligned).
inline Vector3 ToBoxLocal(const Shape& box, const Vector3& p) { return glm::transpose(box.axes) * (p - box.center); }

/// Whether the sphere (centre c, radius r) overlaps `s`: Overlap with a sphere, without building
/// one, for the queries that test many shapes against the same sphere.
inline bool SphereMeets(const Vector3& c, float r, const Shape& s) {
    switch (s.kind) {
    case Kind::Box: {
        const Vector3 local = ToBoxLocal(s, c);
        const Vector3 q = glm::clamp(local, -s.half, s.half);
        return Dist2(local, q) <= r * r;
    }
    case Kind::Sphere: {
        const float rr = r + s.radius;
        return Dist2(c, s.center) <= rr * rr;
    }
    case Kind::Capsule: {
        const float rr = r + s.radius;
        return Dist2(c, ClosestOnSegment(c, s.p0, s.p1)) <= rr * rr;
    }
    }
    return false;
}
/// Distance along a ray (unit direction) to the first surface the ray meets within maxDistance.
/// A ray that starts inside the shape does not hit it.
bool RayHit(const Shape& s, const Vector3& origin, const Vector3& dir, float maxDistance, float& t);

/// Whether the ray (unit direction) may meet the box within maxDistance: never false when the
/// ray meets a shape inside the box; the box is taken a hair larger, for rounding.
bool RayMeetsBox(const Bounds& box, const Vector3& origin, const Vector3& dir, float maxDistance);

/// Squared distance between segments p0-p1 and q0-q1.
float SegmentSegmentDist2(const Vector3& p0, const Vector3& p1, const Vector3& q0, const Vector3& q1);
/// Squared distance between segment a-b and an axis-aligned box centred at the origin.
float SegmentBoxDist2(const Vector3& a, const Vector3& b, const Vector3& half);

} // namespace geom
