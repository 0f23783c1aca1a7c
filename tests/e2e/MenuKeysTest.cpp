/*
 * Plays through the menus with keys alone, checking after nearly every press which button has the
 * focus. Each test builds a GameSession on a new Device and waits with settledOn before it sends
 * keys to a screen, since key runs a single frame while a screen may need many to open. The first
 * test follows one path from the main screen through statistics, the quit question and a fight to
 * the game-over screen, so each step relies on the focus the one before it left.
 */
#include <gtest/gtest.h>

#include "e2e/MenuKeys.h"
#include "platform/device/Application.h"

namespace {

using e2e::Device;
using e2e::focused;
using e2e::GameSession;
using e2e::key;
using e2e::ringShown;
using e2e::settledOn;
using engine::Key;

TEST(MenuKeys, EveryMenuScreenIsReachableWithoutAPointer) {
    Device phone;
    GameSession s(phone);
    ASSERT_TRUE(settledOn(s, "MainScreen"));
    EXPECT_EQ(focused(s), "Play");
    EXPECT_FALSE(ringShown(s)) << "the ring waits for the first key";

    // The first arrow only shows where the focus is; the next one moves it.
    key(s, Key::Down);
    EXPECT_TRUE(ringShown(s));
    EXPECT_EQ(focused(s), "Play");
    key(s, Key::Down);
    EXPECT_EQ(focused(s), "Statistics");
    key(s, Key::Down);
    EXPECT_EQ(focused(s), "Shop");
    key(s, Key::Down);
    EXPECT_EQ(focused(s), "Shop") << "nothing further down: the focus stays";
    key(s, Key::Tab);
    EXPECT_EQ(focused(s), "Options") << "the corner button comes after the middle column";
    for (const char* next : {"Leaderboards", "Rate", "CompanionGame", "PromotedGame"}) {
        key(s, Key::Tab);
        EXPECT_EQ(focused(s), next) << "then the services' column, top down";
    }
    key(s, Key::Tab);
    EXPECT_EQ(focused(s), "Play") << "Tab goes round";
    // From Play one Tab reaches Statistics, which Return then opens.
    key(s, Key::Tab);
    key(s, Key::Return);
    ASSERT_TRUE(settledOn(s, "StatisticsScreen"));
    EXPECT_EQ(focused(s), "Back");
    key(s, Key::Space);
    ASSERT_TRUE(settledOn(s, "MainScreen"));
    EXPECT_EQ(focused(s), "Play") << "a screen coming up again starts from its first focus";

    // The quit question: No has the focus, so a stray Return keeps the game going.
    key(s, Key::Back);
    ASSERT_TRUE(settledOn(s, "ExitPopup"));
    EXPECT_EQ(focused(s), "No");
    key(s, Key::Return);
    ASSERT_TRUE(settledOn(s, "MainScreen"));
    EXPECT_FALSE(engine::quitRequested());

    // A tap hides the ring; the keys bring it back.
    s.input().queueTap({5, 5});
    s.frames(2);
    EXPECT_FALSE(ringShown(s));

    // Return acts on the focus even while the ring is hidden, unlike the first arrow, which only
    // shows it.
    key(s, Key::Return);
    ASSERT_TRUE(s.until([&] { return s.game().state() == GameState::Playing && s.player(); }));
    EXPECT_EQ(focused(s), "") << "no focus in a fight";
    // The argument is the way the enemies run, so -1 means those coming from the right. Either
    // side will do here, as only the player's state is checked.
    ASSERT_TRUE(s.until([&] { return s.nearest(-1) < 40 || s.nearest(1) < 40; }));
    key(s, Key::Right);
    EXPECT_NE(s.player()->playerState(), PlayerState::Standing) << "in a fight the arrows strike";

    ASSERT_TRUE(settledOn(s, "GameOverScreen"));
    EXPECT_EQ(focused(s), "Retry");
    // Two presses make one step: the first brings the ring back on Retry, the second moves to
    // Home. A single Left therefore returns to Retry.
    key(s, Key::Right);
    key(s, Key::Right);
    EXPECT_EQ(focused(s), "Home");
    key(s, Key::Left);
    key(s, Key::Return);
    EXPECT_TRUE(s.until([&] { return s.game().state() == GameState::Playing; }))
        << "Retry starts the next run";
}

TEST(MenuKeys, ThePauseScreenResumesByKey) {
    Device phone;
    GameSession s(phone);
    ASSERT_TRUE(s.startRun());
    key(s, Key::Back);
    ASSERT_TRUE(s.ui().paused);
    ASSERT_TRUE(settledOn(s, "PauseScreen"));
    EXPECT_EQ(focused(s), "Resume");
    key(s, Key::Return);
    s.frames(1);
    EXPECT_EQ(focused(s), "") << "the countdown takes no keys";
    // Resume starts a countdown before the game runs on, hence the wait of up to 400 frames.
    EXPECT_TRUE(s.until([&] { return !s.ui().paused; }, 400));
}

}  // namespace
