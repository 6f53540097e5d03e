// Queries: ray casts and sphere overlaps over the colliders where they are now.
//
// Promises: a query first brings the colliders up to date (what moved, was registered, enabled,
// activated or deactivated since the last look), then tests each live collider on the mask's
// layers at most once: the static and kinematic ones through the grid cells the query touches
// (a stale one's shape brought up to date when met), the moving ones one by one. Answers do not depend on the grid: the nearest hit (ties broken by
// creation order), and overlaps in creation order.
#include <algorithm>
#include <cmath>
#include <limits>
#include "platform/physics/ColliderStore.h"
#include "platform/physics/PhysicsWorld.h"

using physics::ColliderStore;

namespace {

bool LayerInMask(int layer, int mask) {
    if (mask == -1) return true;
    if (layer < 0 || layer > 31) return false;
    return ((static_cast<uint32_t>(mask) >> layer) & 1u) != 0;
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

/// Whether a walk stamped `st` meets slot j for the first time (a collider in several cells is
/// met in each of them); stamps it.
bool FirstMeeting(ColliderStore& w, int j, uint32_t st) {
    grid::Listing& l = w.grid.listing(j);
    if (l.stamp == st) return false;
    l.stamp = st;
    return true;
}

/// Whether a query tests slot j: live, on the mask's layers (a stale shape is brought up to date
/// only then).
inline bool Candidate(ColliderStore& w, int j, int mask) {
    const physics::Hot& h = w.hot[j];
    if (!h.c || !h.live || !LayerInMask(h.go->layer, mask)) return false;
    return w.Fresh(j) && w.slots[j].valid;
}

} // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           int layerMask) {
    hit = RaycastHit{};
    if (!Finite(origin) || !Finite(direction) || !(maxDistance >= 0.0f)) return false;
    float len = glm::length(direction);
    if (!(len > 0.0f) || !std::isfinite(len)) return false;
    const Vector3 d = direction / len;
    ColliderStore& w = impl_->store;
    w.Sync();

    const uint32_t st = w.grid.NewStamp();
    float bestT = std::numeric_limits<float>::infinity();
    uint64_t bestSerial = std::numeric_limits<uint64_t>::max();
    int best = -1;
    auto test = [&](int j) {
        const physics::Slot& s = w.slots[j];
        float t;
        // The box first: most colliders the walk meets lie beside the ray.
        if (!geom::RayMeetsBox(s.box, origin, d, maxDistance)) return;
        if (!geom::RayHit(s.shape, origin, d, maxDistance, t)) return;
        if (t < bestT || (t == bestT && s.serial < bestSerial)) {
            bestT = t;
            bestSerial = s.serial;
            best = j;
        }
    };
    auto consider = [&](int j) {
        if (FirstMeeting(w, j, st) && Candidate(w, j, layerMask)) test(j);
    };

    // Static colliders: walk the grid cells under the ray (over x and z), nearest first, and stop
    // once a hit lies before the cell being left: nothing in later cells can be nearer.
    if (!w.grid.empty()) {
        float t0 = 0.0f, t1 = maxDistance;
        bool inside = true;
        for (int a = 0; a < 3 && inside; a++) {
            if (std::fabs(d[a]) < 1e-12f) {
                if (origin[a] < w.grid.extent().min[a] || origin[a] > w.grid.extent().max[a]) inside = false;
                continue;
            }
            float ta = (w.grid.extent().min[a] - origin[a]) / d[a];
            float tb = (w.grid.extent().max[a] - origin[a]) / d[a];
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
            if (t0 > t1) inside = false;
        }
        if (inside) {
            float cellsAcross = (t1 - t0) * (std::fabs(d.x) + std::fabs(d.z)) / grid::kCell;
            if (!(cellsAcross < 2.0f * grid::kBuckets)) {
                for (const auto& bucket : w.grid.buckets())
                    for (int j : bucket) consider(j);
            } else {
                Vector3 p = origin + d * t0;
                int ix = grid::CellOf(p.x), iz = grid::CellOf(p.z);
                const float inf = std::numeric_limits<float>::infinity();
                int sx = d.x > 0 ? 1 : (d.x < 0 ? -1 : 0);
                int sz = d.z > 0 ? 1 : (d.z < 0 ? -1 : 0);
                float tMaxX = sx ? t0 + ((ix + (sx > 0 ? 1 : 0)) * grid::kCell - p.x) / d.x : inf;
                float tMaxZ = sz ? t0 + ((iz + (sz > 0 ? 1 : 0)) * grid::kCell - p.z) / d.z : inf;
                float dX = sx ? grid::kCell / std::fabs(d.x) : inf;
                float dZ = sz ? grid::kCell / std::fabs(d.z) : inf;
                int budget = static_cast<int>(cellsAcross) + 4;
                for (int steps = 0; steps <= budget; steps++) {
                    for (int j : w.grid.bucket(grid::BucketOf(ix, iz))) consider(j);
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
    for (int j : w.grid.large()) consider(j);
    for (int j : w.movers)
        if (Candidate(w, j, layerMask)) test(j);
    w.FinishWalk();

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
    ColliderStore& w = impl_->store;
    w.Sync();
    const Bounds qb{center - Vector3(radius), center + Vector3(radius)};
    const uint32_t st = w.grid.NewStamp();
    // Every live collider can be found at most once: the hits go straight into a buffer that size.
    std::vector<int>& found = impl_->found;
    if (found.size() < w.hot.size()) found.resize(w.hot.size());
    size_t n = 0;
    auto test = [&](int j) {
        const physics::Slot& s = w.slots[j];
        if (qb.Intersects(s.box) && geom::SphereMeets(center, radius, s.shape)) found[n++] = j;
    };
    auto consider = [&](int j) {
        // Met before in this walk (most colliders lie in more than one cell): a look at its
        // stamp. Else the box it is listed by holds it wherever it is now: most are ruled out
        // there, before anything of theirs elsewhere in memory is read.
        if (FirstMeeting(w, j, st) && qb.Intersects(w.grid.listing(j).fatBox) && Candidate(w, j, layerMask)) test(j);
    };
    grid::ForEachBucket(grid::RectOf(qb), [&](int b) {
        for (int j : w.grid.bucket(b)) consider(j);
    });
    for (int j : w.grid.large()) consider(j);
    // Moving bodies are never in the grid: their true boxes rule most of them out.
    for (int j : w.movers)
        if (qb.Intersects(w.slots[j].box) && Candidate(w, j, layerMask) &&
            geom::SphereMeets(center, radius, w.slots[j].shape))
            found[n++] = j;
    w.FinishWalk();
    std::sort(found.begin(), found.begin() + n, [&w](int a, int b) { return w.slots[a].serial < w.slots[b].serial; });
    out.reserve(out.size() + n);
    for (size_t k = 0; k < n; k++) out.push_back(w.hot[found[k]].c);
}

