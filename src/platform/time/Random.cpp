/*
 * Steps a 64-bit state to make 32-bit numbers, from which the ranges and circle points are drawn.
 */
#include "platform/time/Random.h"

namespace engine {

void Random::setSeed(std::uint64_t seed) {
    state_ = 0;
    // The increment must be odd for the state to run through all 2^64 values.
    inc_ = (seed << 1u) | 1u;
    next();
    state_ += 0x853c49e6748fea9bULL ^ seed;
    next();
}

std::uint32_t Random::next() {
    const std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::range(int a, int b) {
    if (b <= a) return a;
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(b) - a);
    // Rejection keeps every value equally likely.
    const std::uint32_t limit = -span % span;
    // For a span of 10 the limit is 2^32 mod 10 = 6, so draws 0 to 5 are repeated.
    std::uint32_t r = next();
    while (r < limit)
        r = next();
    return static_cast<int>(static_cast<std::int64_t>(a) + r % span);
}

float Random::range(float a, float b) {
    // Dividing by 2^32 - 1 lets the highest draw give exactly 1, so b is reachable.
    const double u = static_cast<double>(next()) / 4294967295.0;
    return static_cast<float>(a + (static_cast<double>(b) - a) * u);
}

Vec2 Random::insideUnitCircle() {
    for (;;) {
        const Vec2 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (p.x * p.x + p.y * p.y <= 1.0f) return p;
    }
}

}  // namespace engine
