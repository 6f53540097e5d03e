#pragma once
// Points, experience, gold and counters never wrap: sums stop at the ends of the int range.
#include <climits>

inline int AddPoints(int a, long long b) {
    long long s = static_cast<long long>(a) + b;
    if (s > INT_MAX) return INT_MAX;
    if (s < INT_MIN) return INT_MIN;
    return static_cast<int>(s);
}
