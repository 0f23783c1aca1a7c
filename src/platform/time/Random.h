#pragma once

#include <cstdint>

#include "platform/core/Math.h"

namespace engine {

// The one random source of the game. The same seed gives the same numbers on every machine:
// the generator (PCG32) and the range reductions are our own, not the standard library's.
class Random {
public:
    explicit Random(std::uint64_t seed = 0) { setSeed(seed); }
    void setSeed(std::uint64_t seed);

    std::uint32_t next();
    // A whole number from a up to but excluding b; a when b <= a.
    int range(int a, int b);
    // A fraction from the closed range [a, b].
    float range(float a, float b);
    // A point inside the unit circle, uniformly.
    Vec2 insideUnitCircle();

private:
    std::uint64_t state_ = 0, inc_ = 0;
};

}  // namespace engine
