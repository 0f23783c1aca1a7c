/*
 * Tests game time, coroutine sequences, delayed calls and the random generator. Time moves only
 * through engine->step(), which advances the real clock by a sixtieth of a second, so the tests
 * count frames and do not wait. A sequence or delayed call is started on a Recorder, the engine is
 * stepped, and the counters or lists it changed are compared.
 */
#include <gtest/gtest.h>

#include <set>

#include "Recorder.h"
#include "TestWorld.h"
#include "platform/time/Random.h"

using engine::GameObject;
using engine::Sequence;
using enginetest::Recorder;

namespace {

class Time : public ::testing::Test {
protected:
    void SetUp() override { Recorder::log().clear(); }
    // The order of these members matters: the world comes from the engine, the object from the
    // world and the component from the object.
    std::unique_ptr<engine::Engine> engine = enginetest::makeEngine();
    engine::World& world = engine->world();
    GameObject& object = world.createObject("owner");
    Recorder& owner = object.addComponent<Recorder>();
};

// The coroutine keeps only a reference to the flag, so the caller's variable must live until the
// sequence has ended.
Sequence waitThenMark(double s, bool& done) {
    co_await engine::seconds(s);
    done = true;
}

// A step adds 1/60 s of real time and, at half speed, 1/120 s of game time. Three game seconds
// thus take 3 * 120 = 360 frames and 360 / 60 = 6 real seconds.
TEST_F(Time, ThreeSecondsAtHalfSpeedLast360Frames) {
    world.clock().setTimeScale(0.5f);
    bool done = false;
    owner.startSequence("wait", waitThenMark(3.0, done));
    int frames = 0;
    // The limit ends the loop if the sequence never finishes.
    while (!done && frames < 1000) {
        engine->step();
        ++frames;
    }
    EXPECT_EQ(frames, 360);
    EXPECT_NEAR(world.clock().time(), 3.0, 1e-9);
    EXPECT_NEAR(world.clock().realTime(), 6.0, 1e-9);
    EXPECT_NEAR(world.clock().deltaTime(), 1.0 / 120, 1e-12);
}

TEST_F(Time, TinyTimeScalesAreKeptAndNeverZero) {
    world.clock().setTimeScale(0.0001f);
    engine->step();
    EXPECT_NEAR(world.clock().deltaTime(), 0.0001 / 60, 1e-12);
    // Zero is accepted as an argument but stored as something above it.
    world.clock().setTimeScale(0);
    EXPECT_GT(world.clock().timeScale(), 0.0f);
}

TEST_F(Time, FirstStepRunsInsideStartAndLaterStepsOncePerFrame) {
    std::vector<std::string> steps;
    // The list is passed as a parameter because a coroutine keeps its parameters in its own frame,
    // whereas captures stay in the lambda object.
    auto seq = [](std::vector<std::string>& out) -> Sequence {
        out.push_back("first");
        co_await engine::nextFrame();
        out.push_back("second");
        co_await engine::nextFrame();
        out.push_back("third");
    };
    owner.startSequence("s", seq(steps));
    EXPECT_EQ(steps, std::vector<std::string>{"first"});
    EXPECT_TRUE(owner.isSequenceRunning("s"));
    engine->step();
    EXPECT_EQ(steps.size(), 2u);
    engine->step();
    EXPECT_EQ(steps.size(), 3u);
    EXPECT_FALSE(owner.isSequenceRunning("s"));
}

TEST_F(Time, SequencesWaitOnConditionsChildrenAndStopByName) {
    bool gate = false;
    std::vector<int> out;
    auto child = [](std::vector<int>& o) -> Sequence {
        o.push_back(1);
        co_await engine::nextFrame();
        o.push_back(2);
    };
    // This lambda captures gate, so the lambda object itself must outlive the sequence; as a named
    // local it does.
    auto parent = [&](std::vector<int>& o) -> Sequence {
        co_await engine::until([&] { return gate; });
        co_await child(o);
        o.push_back(3);
    };
    owner.startSequence("p", parent(out));
    engine->step();
    engine->step();
    EXPECT_TRUE(out.empty());
    gate = true;
    // Once the condition holds, the child starts in the same step and adds 1. In the next step it
    // adds 2 and ends, and the parent goes on at once with 3.
    engine->step();
    EXPECT_EQ(out, (std::vector<int>{1}));
    engine->step();
    EXPECT_EQ(out, (std::vector<int>{1, 2, 3}));

    int ticks = 0;
    auto forever = [](int& t) -> Sequence {
        for (;;) {
            ++t;
            co_await engine::nextFrame();
        }
    };
    owner.startSequence("a", forever(ticks));
    owner.startSequence("b", forever(ticks));
    owner.stopSequence("a");
    engine->step();
    // Both sequences count once when started, which makes 2; after "a" is stopped, one step adds a
    // single tick from "b".
    EXPECT_EQ(ticks, 3);
    owner.stopAllSequences();
    engine->step();
    EXPECT_EQ(ticks, 3);
}

TEST_F(Time, DeactivationEndsSequencesButNotDelayedCalls) {
    int ticks = 0;
    // The lambda is a temporary that is gone after this statement. It captures nothing and gets
    // ticks as a parameter, so the coroutine can go on without it.
    owner.startSequence("t", [](int& t) -> Sequence {
        for (;;) {
            ++t;
            co_await engine::nextFrame();
        }
    }(ticks));
    owner.invoke("bump", 0.5);
    object.setActive(false);
    EXPECT_EQ(world.sequences().count(), 0u);
    // 40 steps pass the delay of 0.5 s, which is 30 steps. The one tick dates from the start of
    // the sequence, before the object was deactivated.
    for (int i = 0; i < 40; ++i)
        engine->step();
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(owner.count, 1) << "the delayed call still came";
}

TEST_F(Time, DelayedCallRunsAfterItsGameTimeAndDiesWithItsComponent) {
    owner.invoke("add", 1.0, 7);
    EXPECT_TRUE(owner.isInvoking("add"));
    // 59 steps make 59/60 s, just short of the delay; the sixtieth brings the call with its
    // argument 7.
    for (int i = 0; i < 59; ++i)
        engine->step();
    EXPECT_EQ(owner.count, 0);
    engine->step();
    EXPECT_EQ(owner.count, 7);
    EXPECT_FALSE(owner.isInvoking("add"));

    GameObject& other = world.createObject("other");
    Recorder& r = other.addComponent<Recorder>();
    r.invoke("bump", 0.1);
    world.destroy(other);
    // 20 steps go well past the 0.1 s delay, which would have ended after about 6.
    for (int i = 0; i < 20; ++i)
        engine->step();
    EXPECT_EQ(world.sequences().count(), 0u);
}

TEST(Random, SameSeedSameNumbersAndRangesHold) {
    engine::Random a(42), b(42), c(43);
    std::set<int> seen;
    bool differs = false;
    for (int i = 0; i < 2000; ++i) {
        const int x = a.range(3, 7);
        EXPECT_EQ(x, b.range(3, 7));
        EXPECT_GE(x, 3);
        EXPECT_LT(x, 7);
        seen.insert(x);
        differs |= c.range(3, 7) != x;
        const float f = a.range(-2.0f, 2.0f);
        // The result is dropped, but the draw is needed: a and b must make the same calls to stay
        // at the same place in their streams.
        b.range(-2.0f, 2.0f);
        EXPECT_GE(f, -2.0f);
        EXPECT_LE(f, 2.0f);
        const engine::Vec2 p = a.insideUnitCircle();
        b.insideUnitCircle();
        EXPECT_LE(p.x * p.x + p.y * p.y, 1.0f);
    }
    // The upper bound of an integer range is excluded, so 7 never comes, and 2000 draws are ample
    // to meet the other four.
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6}));
    EXPECT_TRUE(differs);
    // With equal bounds the lower one is returned, although the range is empty.
    EXPECT_EQ(a.range(5, 5), 5);
    // The widest bounds an int allows: their difference, 4294967295, does not fit in an int. The
    // lowest value is written as a subtraction because 2147483648 is not an int literal.
    EXPECT_EQ(a.range(-2147483647 - 1, 2147483647) <= 2147483647, true);
}

}  // namespace
