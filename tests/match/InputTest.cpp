/*
 * Feeds touches and keys to the engine and reads which strikes the player was asked for. Each call
 * to after() empties the player's queue, queues the input, runs one frame and returns a copy of
 * what arrived. Since the player keeps its requests while the game is not playing, both their
 * number and their order can be compared.
 */
#include <gtest/gtest.h>

#include <deque>

#include "interface/UIManager.h"
#include "match/MatchWorld.h"
#include "platform/input/Input.h"

namespace {

using matchtest::MatchWorld;

// A player who stands while the game is not yet "playing" queues every request it gets, so the
// queue shows what the input component raised: -1 for the right side, +1 for the left.
struct Touches : MatchWorld {
    // The odd width makes the rounding visible: half of 1081 is 540.5, rounded down to 540. A
    // touch at 540 counts as right, where an unrounded half would make it left.
    Touches() { engine.input().setScreenSize({1081, 720}); }

    std::deque<std::int32_t> after(std::initializer_list<engine::Touch> touches,
                                   std::initializer_list<engine::Key> keys = {}) {
        // Requests from an earlier call would otherwise still be queued and be counted again.
        player->actionQueue.clear();
        for (const engine::Touch& t : touches)
            engine.input().queueTouch(t);
        for (engine::Key k : keys)
            engine.input().queueKey(k);
        engine.step();
        std::deque<std::int32_t> queued;
        for (std::size_t i = 0; i < player->actionQueue.size(); ++i)
            queued.push_back(player->actionQueue[i]);
        return queued;
    }
};

engine::Touch began(float x, float y, int id = 0) {
    return {id, engine::TouchPhase::Began, {x, y}};
}

TEST(Input, TouchesCountByTheHalfTheyBeganIn) {
    Touches t;
    using Q = std::deque<std::int32_t>;
    EXPECT_EQ(t.after({began(539.5f, 300)}), Q{1}) << "left of W/2 rounded down";
    EXPECT_EQ(t.after({began(540, 300)}), Q{-1}) << "W/2 itself is the right side";
    // The right sixth of 1081 starts near 901, so 950 lies inside it. The next two touches each
    // leave the corner in one direction only, down and then left.
    EXPECT_EQ(t.after({began(950, 650)}), Q{}) << "the top-right corner raises nothing";
    EXPECT_EQ(t.after({began(950, 300)}), Q{-1}) << "the right sixth lower down strikes";
    EXPECT_EQ(t.after({began(700, 700)}), Q{-1}) << "the top edge left of the corner strikes";
    EXPECT_EQ(t.after({began(100, 300, 0), began(900, 100, 1)}), (Q{1, -1}))
        << "two fingers in one frame, in touch order";
}

TEST(Input, OnlyTheFrameAKeyOrFingerWentDownCounts) {
    Touches t;
    using Q = std::deque<std::int32_t>;
    EXPECT_EQ(t.after({}, {engine::Key::Left, engine::Key::Right}), Q{-1})
        << "both arrows: one right request";
    EXPECT_EQ(t.after({}, {engine::Key::Left}), Q{1});
    // Both fingers rest where a new touch would raise a request, so it is their phase alone that
    // silences them.
    EXPECT_EQ(t.after({{0, engine::TouchPhase::Stationary, {100, 100}},
                       {1, engine::TouchPhase::Moved, {900, 100}}}),
              Q{})
        << "a finger held down asks for nothing more";
}

TEST(Input, NothingWhilePausedAndNothingAfterThePlayerIsGone) {
    Touches t;
    auto& ui = t.world.createObject("UIManager").addComponent<UIManager>();
    ui.paused = true;
    EXPECT_TRUE(t.after({began(100, 100)}, {engine::Key::Right}).empty());
    ui.paused = false;
    // The same touch is repeated after the pause ends, which shows that the pause was what held it
    // back.
    EXPECT_EQ(t.after({began(100, 100)}).size(), 1u);

    t.world.destroy(t.player->gameObject());
    // The step lets the destruction take effect before the subscribers are checked.
    t.engine.step();
    EXPECT_FALSE(t.input->hasSubscribers()) << "a destroyed player unsubscribes";
    // The after() helper reads the player, so it cannot be used from here on. The key is queued
    // directly, and the test passes if the frame runs without reaching for the destroyed player.
    t.engine.input().queueKey(engine::Key::Right);
    t.engine.step();
}

}  // namespace
