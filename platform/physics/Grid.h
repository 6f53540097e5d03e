#pragma once
// The broad phase's uniform grid (internal to the physics module).
//
// Promises: every collider placed in it is found by a walk over the cells its box touches, and
// never twice in one walk (the caller stamps what it saw). A collider is listed by its fat box:
// its true box grown by a margin; Place() leaves it where it is while the true box stays inside
// the fat one, so a body that moves a little costs one containment test. Cells are 8 x 8 units
// over x and z; the grid wraps every 64 cells (far cells share a bucket: a bounds test more,
// never a wrong answer). Colliders that would cover more than 256 cells go to a plain list.
#include <vector>
#include "platform/physics/Collider.h"

namespace grid {

constexpr float kCell = 8.0f;
constexpr int kBits = 6;
constexpr int kSide = 1 << kBits;
constexpr int kMask = kSide - 1;
constexpr int kBuckets = kSide * kSide;

struct CellRect {
    int x0 = 0, z0 = 0, x1 = -1, z1 = -1;
    bool operator==(const CellRect&) const = default;
    long long area() const { return static_cast<long long>(x1 - x0 + 1) * static_cast<long long>(z1 - z0 + 1); }
};

/// The cell coordinate of v (floor of v / kCell, clamped so that it fits an int; NaN gives the low end).
int CellOf(float v);
inline CellRect RectOf(const Bounds& b) {
    return CellRect{CellOf(b.min.x), CellOf(b.min.z), CellOf(b.max.x), CellOf(b.max.z)};
}
inline int BucketOf(int x, int z) { return (x & kMask) | ((z & kMask) << kBits); }

/// Calls f(bucket) once for every bucket the rectangle touches.
template <class F>
void ForEachBucket(const CellRect& r, F&& f) {
    const int nx = std::min(r.x1 - r.x0 + 1, kSide);
    const int nz = std::min(r.z1 - r.z0 + 1, kSide);
    for (int iz = 0; iz < nz; iz++)
        for (int ix = 0; ix < nx; ix++) f(BucketOf(r.x0 + ix, r.z0 + iz));
}

inline bool Inside(const Bounds& inner, const Bounds& outer) {
    return inner.min.x >= outer.min.x && inner.min.y >= outer.min.y && inner.min.z >= outer.min.z &&
           inner.max.x <= outer.max.x && inner.max.y <= outer.max.y && inner.max.z <= outer.max.z;
}

/// What a walk reads of every listed collider, packed apart from the rest so that ruling most of
/// them out reads little memory.
struct Listing {
    Bounds fatBox;      ///< the box it is listed by: its true box stays inside while listed
    uint32_t stamp = 0; ///< walk stamp, so a collider in several cells is tested once
};

class Grid {
public:
    /// Lists collider `i` with true box `box` grown by `margin`, and by `lead` more on the side
    /// each of its components points to, unless it is listed already and `box` is still inside
    /// its fat box. True when it was listed afresh.
    bool Place(int i, const Bounds& box, float margin, const Vector3& lead = Vector3(0.0f)) {
        if (Listed(i) && Inside(box, listings_[i].fatBox)) return false;
        Relist(i, box, margin, lead);
        return true;
    }
    /// Takes collider `i` out of the grid (nothing if it is not in it).
    void Remove(int i) {
        if (Listed(i)) Unlist(i);
    }
    bool Listed(int i) const { return i < static_cast<int>(entries_.size()) && entries_[i].in; }
    /// Makes room for colliders up to index i.
    void Grow(int i);

    /// A new stamp for a walk; each listing's stamp says whether this walk met it already.
    uint32_t NewStamp();
    Listing& listing(int i) { return listings_[i]; }
    const std::vector<int>& bucket(int b) const { return cells_[b]; }
    /// The colliders too large for cells (every walk looks at them).
    const std::vector<int>& large() const { return large_; }
    /// Grows to cover every fat box ever placed (the ray walk starts where it enters this).
    const Bounds& extent() const { return extent_; }
    bool empty() const { return !hasAny_; }
    const std::vector<std::vector<int>>& buckets() const { return cells_; }

private:
    void Relist(int i, const Bounds& box, float margin, const Vector3& lead);
    void Unlist(int i);
    struct Entry {
        CellRect rect;
        bool in = false;
        bool large = false;
    };
    std::vector<std::vector<int>> cells_ = std::vector<std::vector<int>>(kBuckets);
    std::vector<int> large_;
    std::vector<Entry> entries_;    ///< by collider index
    std::vector<Listing> listings_; ///< by collider index
    uint32_t stamp_ = 0;
    bool hasAny_ = false;
    Bounds extent_;
};

} // namespace grid
