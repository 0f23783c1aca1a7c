/*
 * Plays real runs in a headless session, ends them from the pause screen and checks what the
 * game-over screen and the stored counters then say. A bot earns the kills, then is taken away
 * before the pause, because every frame stepped lets it act. The picture test walks the same path
 * at two screen sizes and shoots both screens.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "e2e/GameSession.h"
#include "e2e/PictureFolder.h"
#include "economy/StatManager.h"
#include "platform/core/GameObject.h"

namespace {

using e2e::Device;
using e2e::GameSession;

// The path is relative to Canvas and must lead to an object with a Button: nothing here checks for
// null.
engine::Button& button(GameSession& s, const std::string& path) {
    return *s.world().find("Canvas")->findChild(path)->getComponent<engine::Button>();
}
bool newBestShown(GameSession& s) {
    return s.world().find("Canvas")->findChild("GameOverScreen/Panel/Card/NewBest")->activeSelf();
}
// Pauses the run in play and leaves it by the pause screen's button.
bool endFromPause(GameSession& s) {
    s.ui().pause();
    // Gives up after 3600 frames, a minute of game time at 60 frames a second.
    if (!s.until([&] { return s.screen() == "PauseScreen" && s.ui().currentScreen->isOpen; }))
        return false;
    button(s, "PauseScreen/Panel/Card/EndRun").click();
    return s.until([&] { return s.screen() == "GameOverScreen" && s.ui().currentScreen->isOpen; });
}

TEST(EndRun, ThePauseScreenEndsTheRunAsADeathAndTheGameOverMarksANewBest) {
    Device phone;
    GameSession s(phone);
    // A run with a kill beats the fresh best of 0.
    ASSERT_TRUE(s.startRun());
    s.bot.emplace(1);
    ASSERT_TRUE(s.until([&] { return s.game().minionsKilled >= 2; }));
    s.bot.reset();
    const std::int32_t score = s.game().currentScore;
    ASSERT_GT(score, 0);
    ASSERT_TRUE(endFromPause(s));
    EXPECT_EQ(s.game().state(), GameState::UI);
    EXPECT_FALSE(s.ui().paused);
    EXPECT_EQ(s.world().clock().timeScale(), 1.0f);
    EXPECT_EQ(s.prefs->getInt("deaths", 0), 1) << "counted as a death";
    EXPECT_EQ(s.prefs->getInt("highestScore", 0), score);
    // The wait stops at the first frame with 2 or more kills, so exactly 2 relies on no single
    // frame taking the count from 1 to 3.
    EXPECT_EQ(s.prefs->getInt("minionKills", 0), 2);
    EXPECT_TRUE(newBestShown(s));
    // Four seconds of game time, in which a second count of the same death would show.
    s.frames(240);
    EXPECT_EQ(s.player(), nullptr) << "the street is cleared: nothing fights on beneath";
    EXPECT_EQ(s.screen(), "GameOverScreen");
    EXPECT_EQ(s.prefs->getInt("deaths", 0), 1) << "and counted once";

    // A scoreless run after it beats nothing: no banner.
    ASSERT_TRUE(s.startRun());
    // No bot plays this run, so it is paused with nothing scored.
    ASSERT_TRUE(endFromPause(s));
    EXPECT_EQ(s.prefs->getInt("deaths", 0), 2);
    EXPECT_FALSE(newBestShown(s));
}

class EndRunPictures : public e2e::PictureTest {};

TEST_F(EndRunPictures, ThePauseScreenAndANewBest) {
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{2400, 1080}}) {
        // A new store for each size puts the best back to 0, so the second run can beat it too.
        Device phone;
        GameSession s(phone, 1, SIDESTRIKE_SOURCE_CONTENT, {}, width, height);
        ASSERT_TRUE(s.startRun());
        s.bot.emplace(1);
        ASSERT_TRUE(s.until([&] { return s.game().minionsKilled >= 2; }));
        s.bot.reset();
        s.ui().pause();
        // A fixed count rather than a wait: each picture is taken the same number of frames after
        // its trigger.
        s.frames(30);
        shoot(s, "pause-" + std::to_string(width));
        button(s, "PauseScreen/Panel/Card/EndRun").click();
        s.frames(90);
        shoot(s, "game-over-" + std::to_string(width));
    }
}

}  // namespace
