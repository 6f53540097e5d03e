#include "platform/core/Random.h"
#include <cmath>

static inline uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

void Rng::Seed(uint64_t seed) {
    // splitmix64 to fill the state
    uint64_t z = seed;
    for (auto& s : s_) {
        z += 0x9e3779b97f4a7c15ULL;
        uint64_t x = z;
        x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
        x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
        s = x ^ (x >> 31);
    }
}

uint64_t Rng::Next() {
    uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

uint64_t Rng::Below(uint64_t n) {
    if (n == 0) return 0;
    const uint64_t limit = UINT64_MAX - UINT64_MAX % n; // the largest multiple of n: no bias
    uint64_t x;
    do x = Next();
    while (x >= limit);
    return x % n;
}

double Rng::Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

namespace {
Rng& GameRng() {
    static Rng rng(1);
    return rng;
}
} // namespace

namespace Random {
void InitState(uint64_t seed) { GameRng().Seed(seed); }

int Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<int64_t>(GameRng().Below(span)));
}

float Range(float minInclusive, float maxInclusive) {
    return minInclusive + static_cast<float>(GameRng().Unit()) * (maxInclusive - minInclusive);
}

float value() { return static_cast<float>(GameRng().Unit()); }

glm::vec3 insideUnitSphere() {
    for (;;) {
        // One draw after the other, in a fixed order: the order in which a call's arguments are
        // worked out is each compiler's own. z first, as the desktop build has always drawn them.
        const float z = Range(-1.0f, 1.0f);
        const float y = Range(-1.0f, 1.0f);
        const float x = Range(-1.0f, 1.0f);
        const glm::vec3 p(x, y, z);
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}
} // namespace Random
