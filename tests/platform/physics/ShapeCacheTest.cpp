/*
 * Checks that the shape cache finds an entry only when outline, offset and transform all match
 * what it was added with, and that it holds 64 entries and drops the oldest first. Each test fills
 * a cache of its own and then looks at what find returns, null meaning a miss.
 */
#include <gtest/gtest.h>

#include "platform/physics/ShapeCache.h"

using engine::Vec2;
using engine::physics::PlaneTransform;
using engine::physics::ShapeCache;

namespace {
const std::vector<Vec2> kBox = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
const PlaneTransform kMirrored{-1, 0, 0, 1, 0, 0};
}  // namespace

TEST(ShapeCache, FindsAShapeOnlyForExactlyWhatItWasBuiltFrom) {
    ShapeCache cache;
    cache.add({kBox, {0, 0}, kMirrored, {{1, 2}, {3, 4}, {5, 6}}, 0.01f, kBox});
    ASSERT_NE(cache.find(kBox, {0, 0}, kMirrored), nullptr);
    // Three core points against an outline of four show that the stored result comes back and not
    // the key.
    EXPECT_EQ(cache.find(kBox, {0, 0}, kMirrored)->core.size(), 3u);

    std::vector<Vec2> wider = kBox;
    wider[1].x = 1.0001f;
    PlaneTransform signedZero = kMirrored;
    // As floats, -0 and 0 compare equal, so the miss expected below rules out a lookup by plain
    // equality.
    signedZero.xy = -0.0f;
    PlaneTransform unmirrored;
    struct Case {
        std::vector<Vec2> outline;
        Vec2 offset;
        PlaneTransform toBody;
        const char* what;
    };
    const Case misses[] = {
        {wider, {0, 0}, kMirrored, "another outline"},
        {kBox, {0, 0.5f}, kMirrored, "another offset"},
        {kBox, {0, 0}, unmirrored, "the other side"},
        {kBox, {0, 0}, signedZero, "a zero of the other sign"},
        {{}, {0, 0}, kMirrored, "no outline"},
    };
    for (const Case& c : misses)
        EXPECT_EQ(cache.find(c.outline, c.offset, c.toBody), nullptr) << c.what;
}

TEST(ShapeCache, KeepsTheLatestSixtyFour) {
    ShapeCache cache;
    const auto at = [](int i) { return Vec2{static_cast<float>(i), 0}; };
    // Offsets 0 to 64 make 65 different keys, one more than fit.
    for (int i = 0; i < 65; ++i)
        cache.add({kBox, at(i), {}, {}, 0, {}});
    EXPECT_EQ(cache.find(kBox, at(0), {}), nullptr) << "the oldest went";
    EXPECT_NE(cache.find(kBox, at(1), {}), nullptr);
    EXPECT_NE(cache.find(kBox, at(64), {}), nullptr);
}
