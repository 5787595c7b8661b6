#pragma once
#include <cstdint>
#include <random>

namespace tolvan {

// One generator per world, so a seeded run replays exactly.
class Random {
public:
    explicit Random(uint64_t seed = 1) : engine_(seed) {}

    void Seed(uint64_t seed) { engine_.seed(seed); }
    int Range(int minInclusive, int maxExclusive);    // returns min when max <= min
    float Range(float minInclusive, float maxInclusive);
    float Value();                                     // [0, 1]
    bool Chance(float probability);                    // true with that probability

private:
    std::mt19937_64 engine_;
};

}  // namespace tolvan
