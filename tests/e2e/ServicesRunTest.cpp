#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "GameSession.h"
#include "MenuKeys.h"
#include "economy/LeaderboardScreen.h"
#include "platform/core/GameObject.h"
#include "platform/log/Warn.h"
#include "platform/ui/Label.h"

namespace {

using e2e::Device;
using e2e::GameSession;

// The rows the leaderboard table `table` ("Scores" or "Kills") shows, as "rank score mark".
std::vector<std::string> shownRows(GameSession& s, const std::string& table) {
    std::vector<std::string> out;
    engine::GameObject* rows =
        s.world().find("LeaderboardScreen")->findChild("Panel/Card/" + table + "/Rows");
    if (!rows) return out;
    for (const auto& r : rows->getComponent<LeaderboardTable>()->rows()) {
        if (!r || !r->activeSelf()) continue;
        const auto text = [&](const char* part) {
            return r->findChild(part)->getComponent<engine::Label>()->text;
        };
        out.push_back(text("Rank") + " " + text("Score") + (text("Mark").empty() ? "" : " best"));
    }
    return out;
}

// Thirteen runs played by the bot: the rating prompt comes over the thirteenth game-over
// screen, rating pays 1000 souls two seconds later, and both boards on their screen from the
// main menu hold the best ten of the runs just played.
TEST(ServicesRun, ThePromptAfterTheThirteenthRunTheRewardAndTheBoardsOfTheRunsPlayed) {
    Device phone;
    GameSession s(phone);
    s.bot.emplace(7);
    std::vector<int> scores, kills;
    for (int run = 1; run <= 13; ++run) {
        ASSERT_TRUE(s.until([&] { return s.game().state() == GameState::Playing; }, 600)) << run;
        ASSERT_TRUE(s.until([&] { return s.game().state() == GameState::UI; }, 60 * 600)) << run;
        scores.push_back(s.game().currentScore);
        kills.push_back(s.game().minionsKilled);
        if (run < 13) {
            EXPECT_NE(s.screen(), "RatePopup") << run;
            EXPECT_EQ(s.prefs->getInt("rateus", -1), run);
        }
    }
    s.bot.reset();
    EXPECT_EQ(s.screen(), "RatePopup");
    EXPECT_EQ(s.prefs->getInt("rateus", -1), 0);
    EXPECT_EQ(s.prefs->getInt("alreadyRated", 0), 1);
    // The game-over screen opens beneath the prompt, so that putting it away leads somewhere.
    engine::GameObject* gameOver = s.world().find("GameOverScreen");
    ASSERT_TRUE(s.until([&] { return s.ui().gameOverScreen->isOpen; }, 120));
    ASSERT_TRUE(s.until([&] { return s.ui().currentScreen->isOpen; }, 120));
    EXPECT_EQ(e2e::focused(s), "Later") << "a key held from the fight rates nothing";

    const std::int64_t before = EconomyManager::instance->souls;
    ASSERT_TRUE(s.press("rate"));
    ASSERT_TRUE(s.until([&] { return s.screen() == "GameOverScreen"; }, 120));
    EXPECT_TRUE(gameOver->getComponent<UIScreen>()->isOpen);
    ASSERT_EQ(engine::openedUris().size(), 1u);
    EXPECT_EQ(engine::openedUris().front(),
              "https://play.google.com/store/apps/details?id=com.sidestrike.game");
    s.frames(60);
    EXPECT_EQ(EconomyManager::instance->souls, before);
    s.frames(80);
    EXPECT_EQ(EconomyManager::instance->souls, before + 1000);

    // Home reloads the menu; the sign-in is not repeated, and the boards are there.
    ASSERT_TRUE(s.press("reloadUI"));
    ASSERT_TRUE(
        s.until([&] { return s.screen() == "MainScreen" && s.ui().currentScreen->isOpen; }));
    EXPECT_EQ(s.services->signInAttempts(), 1);
    ASSERT_TRUE(s.press("OpenLeaderboards"));
    ASSERT_TRUE(
        s.until([&] { return s.screen() == "LeaderboardScreen" && s.ui().currentScreen->isOpen; }));
    const auto expected = [](std::vector<int> values) {
        std::stable_sort(values.begin(), values.end(), std::greater<>());
        values.resize(10);
        std::vector<std::string> rows;
        for (std::size_t i = 0; i < values.size(); ++i)
            rows.push_back(std::to_string(i + 1) + " " + std::to_string(values[i]) +
                           (i == 0 ? " best" : ""));
        return rows;
    };
    EXPECT_EQ(shownRows(s, "Scores"), expected(scores));
    EXPECT_EQ(shownRows(s, "Kills"), expected(kills));

    // Back to the menu, as the screen's Back button does.
    ASSERT_TRUE(s.press("back"));
    EXPECT_TRUE(
        s.until([&] { return s.screen() == "MainScreen" && s.ui().currentScreen->isOpen; }));
}

// A launch whose boards cannot be kept plays on signed out: its runs are reported nowhere,
// and the screen says there is nothing yet.
TEST(ServicesRun, ALaunchThatCannotSignInPlaysOnAndReportsNothing) {
    Device phone;
    e2e::fs::create_directories(engine::GameServices::fileBeside(phone.prefsFile()));  // not a file
    engine::WarningCapture warnings;
    GameSession s(phone);
    EXPECT_FALSE(s.services->isAuthenticated());
    ASSERT_TRUE(s.startRun());
    ASSERT_TRUE(s.until([&] { return s.game().state() == GameState::UI; }, 60 * 120));
    ASSERT_TRUE(
        s.until([&] { return s.screen() == "GameOverScreen" && s.ui().currentScreen->isOpen; }));
    ASSERT_TRUE(s.press("reloadUI"));
    ASSERT_TRUE(
        s.until([&] { return s.screen() == "MainScreen" && s.ui().currentScreen->isOpen; }));
    ASSERT_TRUE(s.press("OpenLeaderboards"));
    ASSERT_TRUE(s.until([&] { return s.screen() == "LeaderboardScreen"; }));
    EXPECT_TRUE(shownRows(s, "Scores").empty());
    EXPECT_EQ(warnings.count("leaderboards"), 1);
}

}  // namespace
