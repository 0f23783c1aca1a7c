/*
 * Checks a single LightningBolt without the demo around it: how many segments it takes, where it
 * ends, how it fades and how its sprites are laid out. ActivateBolt moves segments from the
 * inactive to the active list and sets the points, UpdateBolt fades by the time of the last frame,
 * and Draw passes colour and position on to the sprites. The tests call the last two themselves,
 * so the engine has to be stepped before each UpdateBolt for time to pass.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "lightning/LightningWorld.h"

using lightningtest::LightningWorld;

TEST(LightningBolt, ABoltTakesOneSegmentForEveryFourUnitsAndOneMore) {
    struct Case {
        float length;
        std::size_t segments;
    };
    // The count is the length divided by four, rounded up, plus one: 9 gives 3 + 1 = 4, and 0.5
    // gives 1 + 1 = 2.
    for (const Case c : {Case{8, 3}, Case{9, 4}, Case{0.5f, 2}, Case{40, 11}}) {
        LightningWorld w;
        LightningBolt& bolt = w.bolt(25);
        bolt.ActivateBolt({2, 3}, {2 + c.length, 3}, {1, 1, 1, 1}, 1);
        EXPECT_EQ(bolt.ActiveLineObj.size(), c.segments) << "length " << c.length;
        // Segments are moved between the two lists, never created here, so together they remain
        // 25.
        EXPECT_EQ(bolt.InactiveLineObj.size(), 25 - c.segments);
        EXPECT_EQ(bolt.Start(), (engine::Vec2{2, 3}));
        EXPECT_EQ(bolt.End(), (engine::Vec2{2 + c.length, 3})) << "the last segment reaches it";
    }
}

TEST(LightningBolt, ABoltFromAPointToItselfEndsWithinOneUnitOfIt) {
    // The end is moved by a random amount, so twenty seeds are tried rather than one.
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        LightningWorld w(seed);
        LightningBolt& bolt = w.bolt(25);
        bolt.ActivateBolt({5, 5}, {5, 5}, {1, 1, 1, 1}, 1);
        const float reach = lightningtest::distance(bolt.End(), {5, 5});
        EXPECT_GT(reach, 0.0f);
        EXPECT_LE(reach, 1.0f);
        EXPECT_EQ(bolt.ActiveLineObj.size(), 2u);
    }
}

TEST(LightningBolt, ABoltThatRunsOutOfSegmentsStopsShortAndItsPointsStayOnIt) {
    LightningWorld w;
    LightningBolt& bolt = w.bolt(5);
    // A length of 100 asks for 26 segments and only 5 are there, so the bolt ends at its fifth
    // point instead of the target. No fraction is below 0.25, hence the lower bound of 25 on x.
    bolt.ActivateBolt({0, 0}, {100, 0}, {1, 1, 1, 1}, 1);
    ASSERT_EQ(bolt.ActiveLineObj.size(), 5u);
    EXPECT_TRUE(bolt.InactiveLineObj.empty());
    // The five smallest of 25 fractions from [0.25, 0.75]: nowhere near the target.
    EXPECT_LT(bolt.End().x, 60.0f);
    EXPECT_GE(bolt.End().x, 25.0f);
    for (const float f : {0.0f, 0.3f, 0.5f, 1.0f}) {
        const engine::Vec2 p = bolt.GetPoint(f);
        EXPECT_TRUE(lightningtest::finite(p)) << f;
    }
    // GetPoint measures along the bolt as it was laid, so 1 is its shortened end and not the
    // target asked for.
    EXPECT_EQ(bolt.GetPoint(1.0f), bolt.End());
}

TEST(LightningBolt, APointAtInfinityOrNoPointAtAllGivesNoBoltAndNoNaN) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const engine::Vec2 bad : {engine::Vec2{inf, 0}, engine::Vec2{0, nan}}) {
        LightningWorld w;
        LightningBolt& bolt = w.bolt(25);
        bolt.ActivateBolt({0, 0}, bad, {1, 1, 1, 1}, 1);
        // Such a bolt counts as complete at once and takes no segment from its stock.
        EXPECT_TRUE(bolt.IsComplete());
        EXPECT_TRUE(bolt.ActiveLineObj.empty());
        EXPECT_TRUE(lightningtest::finite(bolt.GetPoint(0.5f)));
    }
}

TEST(LightningBolt, AWhiteBoltIsDrawnAtNineTenthsAndFadesToNothingInOneAndAHalfSeconds) {
    LightningWorld w;
    LightningBolt& bolt = w.bolt(25);
    bolt.ActivateBolt({0, 0}, {8, 0}, {1, 1, 1, 1}, 1);
    // Draw has to come first, since it is what writes the current strength into the sprite's
    // colour.
    const auto drawn = [&] {
        bolt.Draw();
        const Line& line = *bolt.ActiveLineObj.front().get();
        return line.LineChild.get()->getComponent<engine::SpriteRenderer>()->color;
    };
    const engine::Color full = drawn();
    for (const float c : {full.r, full.g, full.b, full.a})
        EXPECT_NEAR(c, 0.9f, 1e-6f);
    // Half of the 1.5 s, so half of 0.9 is left: 0.45.
    for (int frame = 0; frame < 45; ++frame) {  // 0.75 s
        w.engine->step();
        bolt.UpdateBolt();
    }
    EXPECT_NEAR(drawn().r, 0.45f, 1e-3f);
    for (int frame = 0; frame < 44; ++frame) {
        w.engine->step();
        bolt.UpdateBolt();
    }
    EXPECT_FALSE(bolt.IsComplete());
    // After 89 of 90 frames one frame's worth remains. Alpha holds the seconds left, starting at
    // 1.5, and not a share between 0 and 1.
    EXPECT_NEAR(bolt.Alpha, 1.0f / 60.0f, 1e-4f);
    // The last frame of the 1.5 s, give or take the rounding of ninety frames.
    for (int frame = 0; frame < 2; ++frame) {
        w.engine->step();
        bolt.UpdateBolt();
    }
    EXPECT_TRUE(bolt.IsComplete()) << "1.5 s after it fired";
}

TEST(LightningBolt, APausedGameKeepsABoltAtNearlyFullStrength) {
    LightningWorld w;
    LightningBolt& bolt = w.bolt(25);
    bolt.ActivateBolt({0, 0}, {8, 0}, {1, 1, 1, 1}, 1);
    w.world.clock().setTimeScale(0.0001f);
    // 600 frames are 10 s of real time but only 0.001 s of game time at this scale, so Alpha
    // should be near 1.499.
    for (int frame = 0; frame < 600; ++frame) {
        w.engine->step();
        bolt.UpdateBolt();
    }
    EXPECT_GT(bolt.Alpha, 1.49f);
}

TEST(LightningBolt, SegmentsLieEndToEndAndTheirSpritesSpanThem) {
    LightningWorld w;
    LightningBolt& bolt = w.bolt(25);
    bolt.ActivateBolt({0, 0}, {12, 4}, {1, 1, 1, 1}, 1);
    bolt.Draw();
    // Compared exactly: neighbours must share the very same point, or a gap could show between
    // them.
    for (std::size_t i = 1; i < bolt.ActiveLineObj.size(); ++i)
        EXPECT_EQ(bolt.ActiveLineObj[i - 1].get()->B, bolt.ActiveLineObj[i].get()->A);
    const Line& line = *bolt.ActiveLineObj.front().get();
    // The sprite hangs on the segment's child object, which Draw centres between the two ends A
    // and B.
    const engine::Vec3 middle = line.LineChild.get()->position();
    EXPECT_NEAR(middle.x, (line.A.x + line.B.x) / 2, 1e-3f);
    EXPECT_NEAR(middle.y, (line.A.y + line.B.y) / 2, 1e-3f);
}
