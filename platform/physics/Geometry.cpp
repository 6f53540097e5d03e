/*
 * Turns colliders into world-space shapes and answers exact overlap and ray questions about them.
 * BuildWorldShape fills a Shape, and Overlap and RayHit then pick the test by its kind. Apart from
 * two boxes, which are compared on separating axes, overlaps come down to a squared distance
 * against a squared radius or sum of radii, so they need no square root. RayMeetsBox is the loose
 * test on plain bounds: it may say yes too often. Nothing here keeps state between calls, and the
 * ray tests rely on a direction of length one.
 */
#include "platform/physics/Geometry.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include <glm/gtc/quaternion.hpp>
#include "platform/core/Transform.h"

namespace geom {
namespace {

bool Finite(float v) { return std::isfinite(v); }
bool Finite(const Vector3& v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }

float MaxComponent(const Vector3& v) { return std::max(v.x, std::max(v.y, v.z)); }

// Works in the box's own frame, where the box is axis-aligned. The change of frame only rotates
// and shifts, so lengths hold and the radius is used as it is.
bool CapsuleBox(const Shape& cap, const Shape& box) {
    Vector3 a = ToBoxLocal(box, cap.p0);
    Vector3 b = ToBoxLocal(box, cap.p1);
    return SegmentBoxDist2(a, b, box.half) <= cap.radius * cap.radius;
}

// Separating axis test of two oriented boxes: the 3 + 3 face normals and the 9 edge cross
// products. The small epsilon keeps nearly parallel edges from producing a false separation.
bool BoxBox(const Shape& a, const Shape& b) {
    constexpr float kEps = 1e-5f;
    float R[3][3], AbsR[3][3];
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) {
            // R holds the dot products of a's axes with b's, which lets every later test run in
            // a's frame without touching world vectors again.
            R[i][j] = glm::dot(a.axes[i], b.axes[j]);
            AbsR[i][j] = std::fabs(R[i][j]) + kEps;
        }
    Vector3 d = b.center - a.center;
    float t[3] = {glm::dot(d, a.axes[0]), glm::dot(d, a.axes[1]), glm::dot(d, a.axes[2])};
    const Vector3& ha = a.half;
    const Vector3& hb = b.half;
    for (int i = 0; i < 3; i++) {
        float ra = ha[i];
        float rb = hb[0] * AbsR[i][0] + hb[1] * AbsR[i][1] + hb[2] * AbsR[i][2];
        if (std::fabs(t[i]) > ra + rb) return false;
    }
    for (int j = 0; j < 3; j++) {
        float ra = ha[0] * AbsR[0][j] + ha[1] * AbsR[1][j] + ha[2] * AbsR[2][j];
        float rb = hb[j];
        // The centre offset along b's axis j, rebuilt from its components in a's frame.
        if (std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + rb) return false;
    }
    // The axis is a's edge i crossed with b's edge j. It has no component along a's axis i, so
    // only i1 and i2 appear. It is not normalised, which is fine because both sides of the
    // comparison scale with its length.
    for (int i = 0; i < 3; i++) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; j++) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = ha[i1] * AbsR[i2][j] + ha[i2] * AbsR[i1][j];
            float rb = hb[j1] * AbsR[i][j2] + hb[j2] * AbsR[i][j1];
            if (std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

// Solves t*t + 2*b*t + cc = 0, which has this short form only for a unit d, and takes the nearer
// root. With the centre 10 ahead and r = 2: b = -10, cc = 96, disc = 4, so t = 10 - 2 = 8.
bool RaySphere(const Vector3& c, float r, const Vector3& o, const Vector3& d, float& t) {
    Vector3 m = o - c;
    float b = glm::dot(m, d);
    float cc = glm::dot(m, m) - r * r;
    if (cc < 0.0f) return false; // starts inside
    if (b > 0.0f) return false;  // outside and pointing away
    float disc = b * b - cc;
    if (disc < 0.0f) return false;
    // A start on the surface gives a root of about zero, which rounding could push below it.
    t = std::max(0.0f, -b - std::sqrt(disc));
    return true;
}

// Slab test in the box's frame: the ray is inside the box where its intervals between the three
// pairs of faces all overlap. t is written only on a hit.
bool RayBox(const Shape& box, const Vector3& o, const Vector3& d, float& t) {
    glm::mat3 rt = glm::transpose(box.axes);
    Vector3 lo = rt * (o - box.center);
    Vector3 ld = rt * d;
    float tmin = -std::numeric_limits<float>::infinity();
    float tmax = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; i++) {
        // Parallel to this pair of faces, the ray is between them for its whole length or not at
        // all, and dividing by ld[i] would be meaningless.
        if (std::fabs(ld[i]) < 1e-12f) {
            if (lo[i] < -box.half[i] || lo[i] > box.half[i]) return false;
            continue;
        }
        float inv = 1.0f / ld[i];
        float t1 = (-box.half[i] - lo[i]) * inv;
        float t2 = (box.half[i] - lo[i]) * inv;
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    if (tmin < 0.0f) return false; // starts inside, or the box is behind
    t = tmin;
    return true;
}

// Takes the nearest entry into the two end spheres and the side of the cylinder between them. Both
// spheres lie within the capsule, so an entry into one that is hidden inside the cylinder is never
// nearer than the true surface.
bool RayCapsule(const Shape& cap, const Vector3& o, const Vector3& d, float& t) {
    const float r = cap.radius;
    if (Dist2(o, ClosestOnSegment(o, cap.p0, cap.p1)) < r * r) return false; // starts inside
    float best = std::numeric_limits<float>::infinity();
    float ts;
    if (RaySphere(cap.p0, r, o, d, ts)) best = std::min(best, ts);
    if (RaySphere(cap.p1, r, o, d, ts)) best = std::min(best, ts);
    Vector3 axis = cap.p1 - cap.p0;
    float len = glm::length(axis);
    if (len > 0.0f) {
        axis /= len;
        Vector3 m = o - cap.p0;
        // Removing the parts along the axis leaves a two-dimensional ray against circle problem,
        // whose quadratic is A*t*t + B*t + C.
        float md = glm::dot(m, axis), nd = glm::dot(d, axis);
        Vector3 mp = m - axis * md, dp = d - axis * nd;
        float A = glm::dot(dp, dp), B = 2.0f * glm::dot(mp, dp), C = glm::dot(mp, mp) - r * r;
        // A ray parallel to the axis can't enter through the side, so the end spheres alone
        // decide.
        if (A > 1e-12f) {
            float disc = B * B - 4.0f * A * C;
            if (disc >= 0.0f) {
                float tc = (-B - std::sqrt(disc)) / (2.0f * A);
                // Position of the hit along the axis. Outside 0..len it lies on the endless
                // cylinder but not on the capsule's side, and the spheres cover the ends.
                float along = md + tc * nd;
                if (tc >= 0.0f && along >= 0.0f && along <= len) best = std::min(best, tc);
            }
        }
    }
    if (!std::isfinite(best)) return false;
    t = best;
    return true;
}

} // namespace

Bounds Shape::Aabb() const {
    Vector3 e;
    switch (kind) {
    case Kind::Box:
        // Each world extent adds up what the three turned half extents contribute. A box with half
        // (2, 1, 1) turned 45 degrees about y reaches 0.707 * 2 + 0.707 * 1, about 2.12, along x.
        for (int i = 0; i < 3; i++)
            e[i] = std::fabs(axes[0][i]) * half[0] + std::fabs(axes[1][i]) * half[1] + std::fabs(axes[2][i]) * half[2];
        return Bounds{center - e, center + e};
    case Kind::Sphere:
        return Bounds{center - Vector3(radius), center + Vector3(radius)};
    case Kind::Capsule:
        return Bounds{glm::min(p0, p1) - Vector3(radius), glm::max(p0, p1) + Vector3(radius)};
    }
    return Bounds{center, center};
}

// On false, out may be partly written and must not be used.
bool BuildWorldShape(const Collider& c, Shape& out) {
    const Transform* t = c.transform;
    if (!t) return false;
    const glm::mat4& m = t->localToWorldMatrix();
    // The axes carry rotation only; scale goes into the sizes, taken absolute so that a mirrored
    // transform can't give negative extents.
    const glm::mat3 rot = glm::mat3_cast(t->rotation());
    const Vector3 s = glm::abs(t->lossyScale());
    auto toWorld = [&m](const Vector3& p) { return Vector3(m * glm::vec4(p, 1.0f)); };

    const ColliderShape kind = c.shape();
    if (kind == ColliderShape::Box) {
        auto* box = static_cast<const BoxCollider*>(&c);
        out.kind = Kind::Box;
        out.center = toWorld(c.center);
        out.axes = rot;
        out.half = glm::abs(box->size) * s * 0.5f;
    } else if (kind == ColliderShape::Mesh) {
        auto* mesh = static_cast<const MeshCollider*>(&c);
        // Orders the corners per component, so bounds given the wrong way round still give a
        // positive size.
        Vector3 lo = glm::min(mesh->boundsMin, mesh->boundsMax);
        Vector3 hi = glm::max(mesh->boundsMin, mesh->boundsMax);
        out.kind = Kind::Box;
        out.center = toWorld(c.center + (lo + hi) * 0.5f);
        out.axes = rot;
        out.half = (hi - lo) * s * 0.5f;
    } else if (kind == ColliderShape::Sphere) {
        auto* sphere = static_cast<const SphereCollider*>(&c);
        out.kind = Kind::Sphere;
        out.center = toWorld(c.center);
        // A sphere stays a sphere under uneven scale by taking the largest factor: radius 0.5 with
        // scale (1, 3, 2) becomes 1.5.
        out.radius = std::fabs(sphere->radius) * MaxComponent(s);
    } else if (kind == ColliderShape::Capsule) {
        auto* cap = static_cast<const CapsuleCollider*>(&c);
        // An unknown direction falls back to the y axis.
        int dir = cap->direction >= 0 && cap->direction <= 2 ? cap->direction : 1;
        float along = s[dir];
        float across = std::max(s[(dir + 1) % 3], s[(dir + 2) % 3]);
        out.kind = Kind::Capsule;
        out.center = toWorld(c.center);
        out.radius = std::fabs(cap->radius) * across;
        // The height includes both round ends. Height 2 and radius 0.5 at scale 1 leave 0.5 on
        // each side of the centre; a height below the diameter leaves zero, and the capsule acts
        // as a sphere.
        float halfLen = std::max(0.0f, std::fabs(cap->height) * along * 0.5f - out.radius);
        Vector3 axis = rot[dir];
        out.p0 = out.center - axis * halfLen;
        out.p1 = out.center + axis * halfLen;
    } else {
        return false;
    }
    // Fields the kind doesn't use are checked as well, so out has to come in with finite values,
    // as a fresh Shape does.
    return Finite(out.center) && Finite(out.half) && Finite(out.radius) && Finite(out.p0) && Finite(out.p1) &&
           Finite(out.axes[0]) && Finite(out.axes[1]) && Finite(out.axes[2]);
}

bool Overlap(const Shape& a, const Shape& b) {
    // Swapping leaves six pairs to handle instead of nine, and the swapped call can't swap again.
    if (b.kind < a.kind) return Overlap(b, a); // order: Box < Sphere < Capsule
    switch (a.kind) {
    case Kind::Box:
        if (b.kind == Kind::Box) return BoxBox(a, b);
        if (b.kind == Kind::Sphere) return SphereMeets(b.center, b.radius, a);
        return CapsuleBox(b, a);
    case Kind::Sphere: return SphereMeets(a.center, a.radius, b);
    case Kind::Capsule: {
        float r = a.radius + b.radius;
        return SegmentSegmentDist2(a.p0, a.p1, b.p0, b.p1) <= r * r;
    }
    }
    return false;
}

bool RayHit(const Shape& s, const Vector3& origin, const Vector3& dir, float maxDistance, float& t) {
    bool hit = false;
    switch (s.kind) {
    case Kind::Box: hit = RayBox(s, origin, dir, t); break;
    case Kind::Sphere: hit = RaySphere(s.center, s.radius, origin, dir, t); break;
    case Kind::Capsule: hit = RayCapsule(s, origin, dir, t); break;
    }
    // The helpers set t only on a hit, so hit has to be tested first. t may hold a distance beyond
    // maxDistance when this returns false.
    return hit && t <= maxDistance;
}

bool RayMeetsBox(const Bounds& box, const Vector3& origin, const Vector3& dir, float maxDistance) {
    // Starting at zero makes a ray that begins inside the bounds count, since a shape within them
    // may still lie ahead.
    float t0 = 0.0f, t1 = maxDistance;
    for (int a = 0; a < 3; a++) {
        // Grows with the coordinates, as float rounding does: about 0.0002 for a face at 1, about
        // 0.1 at 1000.
        const float hair = 1e-4f * (1.0f + std::max(std::fabs(box.min[a]), std::fabs(box.max[a])));
        const float lo = box.min[a] - hair, hi = box.max[a] + hair;
        if (std::fabs(dir[a]) < 1e-12f) {
            if (origin[a] < lo || origin[a] > hi) return false;
            continue;
        }
        const float inv = 1.0f / dir[a];
        float ta = (lo - origin[a]) * inv, tb = (hi - origin[a]) * inv;
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        // The slack keeps rounding in the divisions from rejecting a ray that just grazes the box.
        if (t0 > t1 * (1.0f + 1e-5f) + 1e-5f) return false;
    }
    return true;
}

// Finds the parameters s and t of the closest points p0 + d1*s and q0 + d2*t, treating a segment
// of nearly no length as a point.
float SegmentSegmentDist2(const Vector3& p0, const Vector3& p1, const Vector3& q0, const Vector3& q1) {
    constexpr float kEps = 1e-12f;
    Vector3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0.0f, t = 0.0f;
    if (a <= kEps && e <= kEps) return glm::dot(r, r);
    if (a <= kEps) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        float c = glm::dot(d1, r);
        if (e <= kEps) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            float b = glm::dot(d1, d2);
            float denom = a * e - b * b;
            // Parallel segments make denom vanish. Starting from s = 0 is enough there, because
            // the steps below still correct s when t leaves its range.
            s = denom > kEps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // Once t is held at an end, s must be found again for that end point. For
            // (0,0,0)-(4,0,0) against (1,2,0)-(2,3,0), s clamps to 0 and t = -1.5 becomes 0; then
            // s = 4/16 = 0.25 and the squared distance is 4.
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    return Dist2(p0 + d1 * s, q0 + d2 * t);
}

// The squared distance from a point moving along the segment to the box is a convex piecewise
// quadratic in the segment parameter; its pieces change where the point crosses a face plane.
// Minimise each piece exactly and keep the smallest.
float SegmentBoxDist2(const Vector3& a, const Vector3& b, const Vector3& half) {
    Vector3 d = b - a;
    // Room for both ends plus two face planes on each of three axes.
    float ts[8];
    int n = 0;
    ts[n++] = 0.0f;
    ts[n++] = 1.0f;
    for (int i = 0; i < 3; i++) {
        if (d[i] == 0.0f) continue;
        for (float bound : {-half[i], half[i]}) {
            float t = (bound - a[i]) / d[i];
            if (t > 0.0f && t < 1.0f) ts[n++] = t;
        }
    }
    for (int i = 1; i < n; i++) // at most 8 values: insertion sort
        for (int j = i; j > 0 && ts[j] < ts[j - 1]; j--) std::swap(ts[j], ts[j - 1]);
    float best = std::numeric_limits<float>::infinity();
    for (int k = 0; k + 1 < n; k++) {
        float t0 = ts[k], t1 = ts[k + 1];
        // No plane is crossed within a piece, so its midpoint tells which faces the whole piece
        // lies beyond. An axis on which it is between the faces adds no distance.
        float tm = 0.5f * (t0 + t1);
        float A = 0.0f, B = 0.0f, C = 0.0f;
        for (int i = 0; i < 3; i++) {
            float p = a[i] + tm * d[i];
            float bound;
            if (p > half[i]) bound = half[i];
            else if (p < -half[i]) bound = -half[i];
            else continue;
            float e = a[i] - bound;
            A += d[i] * d[i];
            B += 2.0f * e * d[i];
            C += e * e;
        }
        // The parabola's lowest point, held within the piece. With A zero the distance is constant
        // here and either end will do.
        float t = A > 0.0f ? std::clamp(-B / (2.0f * A), t0, t1) : (B > 0.0f ? t0 : t1);
        best = std::min(best, std::max(0.0f, (A * t + B) * t + C));
    }
    return best;
}

} // namespace geom
