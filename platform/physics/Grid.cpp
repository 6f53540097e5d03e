#include "platform/physics/Grid.h"
#include <algorithm>

namespace grid {

namespace {
constexpr long long kMaxCellsPerCollider = 256;
constexpr float kCellCoordLimit = 16777216.0f; ///< keeps cell coordinates inside int range
} // namespace

int CellOf(float v) {
    float c = v * (1.0f / kCell); // exact: the cell size is a power of two
    if (!(c >= -kCellCoordLimit)) c = -kCellCoordLimit; // also catches NaN
    if (c > kCellCoordLimit) c = kCellCoordLimit;
    int i = static_cast<int>(c); // towards zero; one down for negative fractions: floor
    if (static_cast<float>(i) > c) i--;
    return i;
}

void Grid::Grow(int i) {
    if (i >= static_cast<int>(entries_.size())) {
        entries_.resize(static_cast<size_t>(i) + 1);
        listings_.resize(static_cast<size_t>(i) + 1);
    }
}

void Grid::Unlist(int i) {
    Entry& e = entries_[i];
    auto erase = [i](std::vector<int>& v) {
        auto it = std::find(v.begin(), v.end(), i);
        if (it != v.end()) {
            *it = v.back();
            v.pop_back();
        }
    };
    if (e.large) erase(large_);
    else ForEachBucket(e.rect, [&](int b) { erase(cells_[b]); });
    e.in = false;
}

void Grid::Relist(int i, const Bounds& box, float margin, const Vector3& lead) {
    Grow(i);
    Bounds& fat = listings_[i].fatBox;
    const Vector3 grow(margin);
    fat = Bounds{box.min - grow + glm::min(lead, Vector3(0.0f)), box.max + grow + glm::max(lead, Vector3(0.0f))};
    const CellRect rect = RectOf(fat);
    const bool large = rect.area() > kMaxCellsPerCollider;
    Entry& e = entries_[i];
    // Most moves stay within the same cells (a car slid past its room): then only the box it
    // is listed by changes.
    if (!e.in || large != e.large || (!large && !(rect == e.rect))) {
        Remove(i);
        e.large = large;
        if (e.large) large_.push_back(i);
        else ForEachBucket(rect, [&](int b) { cells_[b].push_back(i); });
        e.in = true;
    }
    e.rect = rect;
    if (!hasAny_) {
        extent_ = fat;
        hasAny_ = true;
    } else {
        extent_.min = glm::min(extent_.min, fat.min);
        extent_.max = glm::max(extent_.max, fat.max);
    }
}

uint32_t Grid::NewStamp() {
    if (++stamp_ == 0) {
        for (Listing& l : listings_) l.stamp = 0;
        stamp_ = 1;
    }
    return stamp_;
}

} // namespace grid
