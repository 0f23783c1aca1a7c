/*
 * Steps a world frame by frame to check how branch lightnings and DemoScript's pooled bolts are
 * made, fade and go away, and how much memory that takes. The first engine step fills the pool and
 * fires a start-up effect, so settings such as maxBolts have to be in place before it. A fired
 * bolt moves from the inactive to the active list and returns once it has faded, while a branch
 * lightning is created and destroyed each time. The allocation tests compare the counter right
 * before and right after the calls they measure.
 */
#include <gtest/gtest.h>

// First: its replacement of operator new holds for everything below.
#include "support/CountingAllocator.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "lightning/LightningWorld.h"

using lightningtest::LightningWorld;

TEST(BranchLightning, BranchesSplitOffAtAlternatingAnglesFromTheMainBolt) {
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        LightningWorld w(seed);
        engine::GameObject& copy = w.world.instantiate(*w.branchTemplate);
        copy.setActive(true);
        BranchLightning& branch = *copy.getComponent<BranchLightning>();
        branch.Initialize({0, 0}, {10, 0}, *w.boltTemplate);
        // The main bolt counts too, so this means three to five branches.
        ASSERT_GE(branch.boltsObj.size(), 4u);
        ASSERT_LE(branch.boltsObj.size(), 6u);
        // Element 0 is the main bolt, so the branches begin at 1.
        for (std::size_t i = 1; i < branch.boltsObj.size(); ++i) {
            const LightningBolt& b = *branch.boltsObj[i].get();
            const engine::Vec2 d = b.End() - b.Start();
            // The main bolt runs along the x axis, so a branch's own direction is already its
            // angle to it. The factor turns radians into degrees.
            const float degrees = std::atan2(d.y, d.x) * 57.29578f;
            EXPECT_NEAR(degrees, i % 2 == 1 ? 30.0f : -30.0f, 1e-2f) << "branch " << i;
            EXPECT_LE(b.ActiveLineObj.size(), 5u);
        }
    }
}

TEST(DemoScript, ABranchLightningGoesTheFrameAfterItsBoltsFinish) {
    LightningWorld w;
    DemoScript& demo = w.demo();
    w.engine->step();  // the first frame: the pool and the start-up effect
    ASSERT_EQ(demo.inactiveBoltsObj.size(), 100u);
    ASSERT_EQ(demo.branchesObj.size(), 1u);
    const engine::Ref<BranchLightning> branch = demo.branchesObj.front();
    // The step above was already the first frame. The 1.5 s of fading take 90 more, which gives
    // 91; the limit of 200 only keeps a bolt that never finishes from hanging the test.
    int frames = 1;
    while (!branch.get()->IsComplete() && frames < 200) {
        w.engine->step();
        ++frames;
    }
    EXPECT_EQ(frames, 91) << "1.5 s of fading at 60 frames a second";
    EXPECT_EQ(demo.branchesObj.size(), 1u);
    // Completion is noticed one frame later: the effect is still listed in the frame it finishes,
    // and the next step removes and destroys it, which empties the Ref held here.
    w.engine->step();
    EXPECT_TRUE(demo.branchesObj.empty());
    EXPECT_FALSE(branch);
}

TEST(DemoScript, AnEmptyPoolFiresNothingAndFinishedBoltsComeBack) {
    LightningWorld w;
    DemoScript& demo = w.demo();
    // The pool is filled during the first step, so the limit has to be set before it.
    demo.maxBolts = 2;
    w.engine->step();
    // The third call finds no inactive bolt and does nothing; it neither grows the pool nor takes
    // a bolt that is still showing.
    for (int i = 0; i < 3; ++i)
        demo.CreatePooledBolt({0, 0}, {4, 0}, {1, 1, 1, 1}, 1);
    EXPECT_EQ(demo.activeBoltsObj.size(), 2u);
    EXPECT_TRUE(demo.inactiveBoltsObj.empty());
    // The fade takes 90 frames; the two extra leave room for rounding and for the bolt's return to
    // the pool.
    for (int frame = 0; frame < 92; ++frame)
        w.engine->step();
    EXPECT_TRUE(demo.activeBoltsObj.empty());
    ASSERT_EQ(demo.inactiveBoltsObj.size(), 2u);
    EXPECT_TRUE(demo.inactiveBoltsObj.front().get()->ActiveLineObj.empty());
}

TEST(DemoScript, AFiredPooledBoltFadesAndIsLaidOutWithoutAllocating) {
    LightningWorld w;
    DemoScript& demo = w.demo();
    w.engine->step();
    demo.CreatePooledBolt({0, 0}, {60, 20}, {1, 1, 1, 1}, 1);
    demo.CreatePooledBolt({3, 3}, {3, 3}, {1, 1, 1, 1}, 1);
    // Counted after the firing, so only fading and layout are measured here. The second bolt has
    // no length, to cover that case as well.
    const long before = testsupport::allocationCount();
    for (const engine::Ref<LightningBolt>& bolt : demo.activeBoltsObj) {
        bolt.get()->UpdateBolt();
        bolt.get()->Draw();
    }
    EXPECT_EQ(testsupport::allocationCount(), before);
    EXPECT_EQ(demo.activeBoltsObj.size(), 2u);
}

// Firing wakes the bolt and its segments; their lists are the engine's, reused. A bolt fired
// again after it came back to the pool finds everything as it left it.
TEST(DemoScript, FiringAPooledBoltAllocatesNothing) {
    LightningWorld w;
    DemoScript& demo = w.demo();
    w.engine->step();
    for (int round = 0; round < 2; ++round) {
        const long before = testsupport::allocationCount();
        // At one segment for every four units this length asks for about 50, more than the 25 a
        // pooled bolt has, so the whole stock is used.
        demo.CreatePooledBolt({0, 0}, {200, 40}, {1, 1, 1, 1}, 1);  // every segment of it
        demo.CreatePooledBolt({3, 3}, {3, 3}, {1, 1, 1, 1}, 1);
        EXPECT_EQ(testsupport::allocationCount(), before) << "round " << round;
        ASSERT_EQ(demo.activeBoltsObj.size(), 2u);
        EXPECT_EQ(demo.activeBoltsObj.front().get()->ActiveLineObj.size(), 25u);
        for (int frame = 0; frame < 92; ++frame)
            w.engine->step();
        ASSERT_TRUE(demo.activeBoltsObj.empty());
    }
}

TEST(DemoScript, KeyFiveFiresABoltNearTheOriginEveryFrame) {
    LightningWorld w;
    DemoScript& demo = w.demo();
    w.engine->step();
    w.engine->input().queueKey(engine::Key::Keypad5);
    w.engine->step();
    EXPECT_EQ(demo.currentMode, DemoScript::Mode::nodes);
    EXPECT_EQ(demo.activeBoltsObj.size(), 1u);
    w.engine->step();
    // The key was queued once but the mode stays, so each of these two steps fires another bolt: 1
    // becomes 3.
    w.engine->step();
    EXPECT_EQ(demo.activeBoltsObj.size(), 3u);
    EXPECT_LE(demo.activeBoltsObj.back().get()->End().length(), 1.0f);
    w.engine->input().queueKey(engine::Key::Digit1);
    w.engine->step();
    EXPECT_EQ(demo.currentMode, DemoScript::Mode::bolt);
    // Leaving the mode stops the firing but leaves the three bolts to fade on their own.
    EXPECT_EQ(demo.activeBoltsObj.size(), 3u);
}

// A branch lightning is made from its templates each time; once one has come and gone, the
// next takes the blocks the first one left, its bolts' lists included.
TEST(DemoScript, ABranchLightningAfterAnotherWentAllocatesNothing) {
    LightningWorld w;
    DemoScript& demo = w.demo();
    w.engine->step();
    long counts[3] = {};
    for (long& count : counts) {
        // Waits until the previous effect is gone, so that its memory is free again before the
        // count is taken. 100 frames cover the 91 that an effect lives.
        for (int frame = 0; frame < 100 && !demo.branchesObj.empty(); ++frame)
            w.engine->step();
        ASSERT_TRUE(demo.branchesObj.empty());
        const long before = testsupport::allocationCount();
        demo.lightningEffect({0, 0, 0}, {30, 10, 0});
        count = testsupport::allocationCount() - before;
        ASSERT_EQ(demo.branchesObj.size(), 1u);
    }
    // Recorded before the expectations, so the three counts are in the test report whether or not
    // these hold.
    RecordProperty("allocations", std::to_string(counts[0]) + ", then " +
                                      std::to_string(counts[1]) + ", " + std::to_string(counts[2]));
    EXPECT_GT(counts[0], 0) << "the first one is made from scratch";
    EXPECT_EQ(counts[1], 0) << "the second reuses what the first took";
    EXPECT_EQ(counts[2], 0);
}
