#include "platform/core/Math.h"

#include <gtest/gtest.h>

namespace {

// An easing step of a long frame (a factor past 1) lands on the target instead of overshooting,
// and a negative one stays put; colours ease channel by channel, opacity included.
TEST(Lerp, HoldsItsFactorToTheSpanOfTheTwoEnds) {
    const struct { float t, expected; } cases[] = {{0.25f, 3}, {1, 6}, {7.5f, 6}, {-2, 2}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(engine::lerp(2, 6, c.t), c.expected) << c.t;

    const engine::Color from{0, 1, 0.5f, 1}, to{1, 0, 0.5f, 0};
    EXPECT_EQ(engine::lerp(from, to, 0.5f), (engine::Color{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(engine::lerp(from, to, 3), to);
}

}  // namespace
