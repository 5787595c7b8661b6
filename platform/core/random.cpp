#include "platform/core/random.h"

#include <algorithm>
#include <limits>

namespace tolvan {

// The mappings from the engine's 64-bit words are our own rather than std::uniform_*_distribution,
// whose algorithms differ between standard libraries: a seed must replay the same race everywhere.

namespace {

constexpr float kTwoTo24 = 16777216.0f;

}  // namespace

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Reject the top partial block of words so every value in the span is equally likely.
    const uint64_t limit = std::numeric_limits<uint64_t>::max() - std::numeric_limits<uint64_t>::max() % span;
    uint64_t word = engine_();
    while (word >= limit) word = engine_();
    return static_cast<int>(minInclusive + static_cast<int64_t>(word % span));
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive < minInclusive) std::swap(minInclusive, maxInclusive);
    const double v = Value();
    const double x = minInclusive + (static_cast<double>(maxInclusive) - minInclusive) * v;
    return std::clamp(static_cast<float>(x), minInclusive, maxInclusive);
}

float Random::Value() {
    // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 makes both 0 and 1 reachable.
    return static_cast<float>(engine_() >> 40) / (kTwoTo24 - 1.0f);
}

bool Random::Chance(float probability) {
    if (probability <= 0.0f) return false;
    if (probability >= 1.0f) return true;
    // Half-open [0, 1) here so a probability p is met by exactly p of the draws.
    return static_cast<float>(engine_() >> 40) / kTwoTo24 < probability;
}

}  // namespace tolvan
