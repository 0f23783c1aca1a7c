#include <gtest/gtest.h>

#include "e2e/GameSession.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiRect.h"

namespace {

using e2e::Device;
using e2e::GameSession;

constexpr float kPausedScale = 0.0001f;

// The button of the screen object `screen` bound to `operation`, wherever the screen stands.
engine::Button* button(GameSession& s, const std::string& screen, const std::string& operation) {
    engine::GameObject* o = s.world().find(screen);
    if (!o) return nullptr;
    for (engine::Button* b : o->getComponentsInChildren<engine::Button>()) {
        if (b->onClick.has(operation)) return b;
    }
    return nullptr;
}

// A finger on the middle of `b`: down in the next frame, up in the one after.
void tap(GameSession& s, const engine::Button& b) {
    const engine::ScreenRect r = b.getComponent<engine::UiRect>()->currentScreenRect();
    const float height = s.input().screenSize().y;
    s.input().queueTap({r.x + r.width / 2, height - (r.y + r.height / 2)});
}

UIScreen& screenNamed(GameSession& s, const std::string& name) {
    return *s.world().find(name)->getComponent<UIScreen>();
}

bool frozen(GameSession& s) {
    return s.ui().paused || s.world().clock().timeScale() != 1.0f;
}

// Standing still until an enemy's blow lands and the game over comes, three seconds later.
bool waitForGameOver(GameSession& s) {
    return s.until([&] { return s.screen() == "GameOverScreen"; }, 60 * 60);
}

TEST(ScreenSequences, APauseTapAsTheGameOverOpensIsIgnored) {
    Device phone;
    GameSession s(phone);
    ASSERT_TRUE(s.startRun());
    engine::Button* pause = button(s, "GameScreen", "pause");
    ASSERT_NE(pause, nullptr);
    ASSERT_TRUE(waitForGameOver(s));
    s.frames(3);  // the game screen's close clip runs for 0.2 s
    tap(s, *pause);
    s.frames(2);
    s.ui().pause();  // and the operation itself, as a clip event or a script would call it
    s.frames(30);
    EXPECT_EQ(s.screen(), "GameOverScreen");
    EXPECT_TRUE(screenNamed(s, "GameOverScreen").isOpen);
    EXPECT_FALSE(frozen(s));
    s.input().queueKey(engine::Key::Back);
    EXPECT_TRUE(
        s.until([&] { return s.screen() == "MainScreen" && s.ui().currentScreen->isOpen; }, 120));
}

TEST(ScreenSequences, AMenuButtonTappedWhileTheMenuCloseIsIgnored) {
    Device phone;
    GameSession s(phone);
    ASSERT_TRUE(s.until([&] { return s.ui().currentScreen && s.ui().currentScreen->isOpen; }));
    engine::Button* stats = button(s, "MainScreen", "open");
    ASSERT_NE(stats, nullptr);
    ASSERT_EQ(&stats->onClick.calls.at(0).target->gameObject(),
              &screenNamed(s, "StatisticsScreen").gameObject());
    ASSERT_TRUE(s.press("loadGame"));
    s.frames(4);
    tap(s, *stats);
    s.frames(60);
    EXPECT_EQ(s.screen(), "GameScreen");
    EXPECT_FALSE(screenNamed(s, "StatisticsScreen").isOpen);
    EXPECT_EQ(s.game().state(), GameState::Playing);
}

// The frame, counted from the session's start, in which the delayed game over of seed 1's first
// run fires when nobody touches the screen.
std::uint64_t gameOverFrame() {
    Device phone;
    GameSession s(phone);
    EXPECT_TRUE(s.startRun());
    EXPECT_TRUE(s.until([&] { return s.game().state() == GameState::UI; }, 60 * 60));
    return s.world().clock().frameCount();
}

TEST(ScreenSequences, TheBackKeyInTheFrameOfTheGameOverLeavesNothingFrozen) {
    const std::uint64_t last = gameOverFrame();
    Device phone;
    GameSession s(phone);
    ASSERT_TRUE(s.startRun());
    ASSERT_TRUE(s.until([&] { return s.world().clock().frameCount() + 1 == last; }, 60 * 60));
    ASSERT_EQ(s.game().state(), GameState::Playing);
    s.input().queueKey(engine::Key::Back);
    s.frames(1);
    ASSERT_EQ(s.game().state(), GameState::UI) << "the back key came in the game over's own frame";
    EXPECT_FALSE(frozen(s));
    s.frames(40);
    EXPECT_EQ(s.screen(), "GameOverScreen");
    EXPECT_TRUE(screenNamed(s, "GameOverScreen").isOpen);
    EXPECT_FALSE(screenNamed(s, "PauseScreen").isOpen);
    EXPECT_FALSE(frozen(s));

    ASSERT_TRUE(s.press("loadGame"));  // Retry
    ASSERT_TRUE(s.until([&] { return s.game().state() == GameState::Playing && s.player(); }, 120));
    EXPECT_FALSE(frozen(s));
    const double before = s.world().clock().time();
    s.frames(60);
    EXPECT_NEAR(s.world().clock().time() - before, 1.0, 0.01) << "the new run is not frozen";
}

// Paused with the back key, then counted back in with Resume.
void pauseAndResume(GameSession& s) {
    s.input().queueKey(engine::Key::Back);
    ASSERT_TRUE(
        s.until([&] { return s.screen() == "PauseScreen" && s.ui().currentScreen->isOpen; }, 60));
    ASSERT_TRUE(s.press("play"));
    s.frames(70);
    ASSERT_EQ(s.ui().countdownObj->text, "2");
}

void expectPausedScreenBack(GameSession& s) {
    s.frames(60 * 4);
    EXPECT_TRUE(s.ui().paused);
    EXPECT_FLOAT_EQ(s.world().clock().timeScale(), kPausedScale);
    EXPECT_EQ(s.screen(), "PauseScreen");
    EXPECT_TRUE(s.ui().currentScreen->isOpen);
    EXPECT_EQ(s.ui().countdownObj->text, "");
    EXPECT_NE(button(s, "PauseScreen", "play"), nullptr);
    EXPECT_TRUE(button(s, "PauseScreen", "play")->gameObject().activeInHierarchy())
        << "Resume is offered again";
}

TEST(ScreenSequences, LookingAwayDuringTheCountdownKeepsThePause) {
    Device phone;
    GameSession s(phone);
    ASSERT_TRUE(s.startRun());
    pauseAndResume(s);
    s.input().queueAppEvent(engine::AppEvent::FocusLost);
    expectPausedScreenBack(s);
}

TEST(ScreenSequences, TheBackKeyDuringTheCountdownReturnsToThePausedScreen) {
    Device phone;
    GameSession s(phone);
    ASSERT_TRUE(s.startRun());
    pauseAndResume(s);
    s.input().queueKey(engine::Key::Back);
    expectPausedScreenBack(s);

    ASSERT_TRUE(s.press("play"));  // and the countdown still resumes in the end
    s.frames(60 * 3 + 10);
    EXPECT_FALSE(frozen(s));
    EXPECT_EQ(s.screen(), "GameScreen");
}

}  // namespace

namespace {

TEST(ScreenSequences, AButtonBeneathAPopupOpeningInTheSameFrameIsIgnored) {
    Device phone;
    GameSession s(phone);
    ASSERT_TRUE(s.until([&] { return s.ui().currentScreen && s.ui().currentScreen->isOpen; }));
    engine::Button* stats = button(s, "MainScreen", "open");
    ASSERT_NE(stats, nullptr);
    tap(s, *stats);  // down in the next frame, up (a click) in the one after
    s.frames(1);
    s.input().queueKey(engine::Key::Back);  // the exit popup, in the frame of the click
    s.frames(30);
    EXPECT_EQ(s.screen(), "ExitPopup");
    EXPECT_FALSE(screenNamed(s, "StatisticsScreen").isOpen);
    s.input().queueKey(engine::Key::Back);
    s.frames(30);
    EXPECT_EQ(s.screen(), "MainScreen");
    EXPECT_TRUE(screenNamed(s, "MainScreen").isOpen);
    tap(s, *stats);
    s.frames(40);
    EXPECT_EQ(s.screen(), "StatisticsScreen") << "the main screen takes taps again";
}

}  // namespace
