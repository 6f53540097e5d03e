#pragma once
// The game's one random generator, seeded once per engine (--seed N). Results depend only on
// the seed and the sequence of calls, on every platform. Visual effects that must not change the
// game (particles) use their own generators.
#include <cstdint>
#include <glm/glm.hpp>

namespace Random {
/// A whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
int Range(int minInclusive, int maxExclusive);
/// A float in [minInclusive, maxInclusive].
float Range(float minInclusive, float maxInclusive);
/// A float in [0, 1].
float value();
/// A uniformly distributed point inside the unit sphere.
glm::vec3 insideUnitSphere();
void InitState(uint64_t seed);
} // namespace Random

/// A small deterministic generator (xoshiro256**), also usable on its own.
class Rng {
public:
    explicit Rng(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint64_t Next();
    /// Uniform in [0, n) without bias; 0 when n is 0.
    uint64_t Below(uint64_t n);
    /// Uniform in [0, 1).
    double Unit();

private:
    uint64_t s_[4];
};
