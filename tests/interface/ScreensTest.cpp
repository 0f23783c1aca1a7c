/*
 * Drives the menu's screens and popups through a cut-down scene and checks which one is current,
 * which are open and where the back key leads. Each test builds its own ScreensWorld, which loads
 * the scene without running a frame, then alternates actions with enough frames for the clips to
 * play. Opening a screen makes it current at once, while isOpen follows later, so the tests often
 * check both moments. Going back follows previousScreen, and the manager is reached through the
 * static UIManager::instance.
 */
#include <gtest/gtest.h>

#include "ScreensWorld.h"
#include "interface/FloatingText.h"
#include "interface/UIPlayerChaser.h"
#include "platform/device/Application.h"

using screenstest::ScreensWorld;

namespace {

// Loading alone leaves no current screen. The first frame picks Main, which the scene marks as
// open, and links GameOver to it although GameOver has not been opened yet.
TEST(Screens, TheOpenMainScreenBecomesCurrentOnItsFirstFrame) {
    ScreensWorld w;
    EXPECT_EQ(w.manager().currentScreen, nullptr);
    w.engine.step();
    EXPECT_EQ(w.current(), &w.screen("Main"));
    EXPECT_FALSE(w.world.find("DeviceId")->getComponent<engine::Label>()->text.empty());
    EXPECT_EQ(w.screen("GameOver").previousScreen, &w.screen("Main"));
}

TEST(Screens, BackOnTheMainScreenAsksToQuitAndNoLeadsBackToIt) {
    ScreensWorld w;
    w.run(0.1);
    w.pressBack();
    UIPopup& exit = w.popup("Exit");
    EXPECT_EQ(w.current(), &exit);
    EXPECT_EQ(exit.previousScreen, &w.screen("Main"));
    w.run(0.5);
    EXPECT_TRUE(exit.isOpen);
    EXPECT_TRUE(w.screen("Main").isOpen) << "the screen beneath a popup stays shown";
    EXPECT_EQ(w.state("Main"), "Idle") << "and is never closed";

    exit.pressedNo();
    EXPECT_EQ(w.current(), &exit) << "current until its close clip ends";
    w.run(0.5);
    EXPECT_FALSE(exit.isOpen);
    EXPECT_EQ(w.current(), &w.screen("Main"));
    EXPECT_EQ(w.state("Main"), "Idle") << "nothing replays on the screen beneath";

    w.pressBack();
    // The popup must be fully open before the next press, because a screen still coming up ignores
    // the back key.
    w.run(0.5);
    EXPECT_TRUE(exit.isOpen) << "asked again";
    w.pressBack();
    w.run(0.5);
    EXPECT_EQ(w.current(), &w.screen("Main")) << "the back key on a popup closes it";
    exit.exitGame();
    EXPECT_TRUE(engine::quitRequested());
}

TEST(Screens, ScreensReplaceEachOtherOnlyOnceTheOldOneHasClosed) {
    ScreensWorld w;
    w.run(0.1);
    UIScreen& main = w.screen("Main");
    UIScreen& stats = w.screen("Statistics");
    stats.open();
    EXPECT_EQ(w.current(), &stats);
    EXPECT_EQ(stats.previousScreen, &main);
    EXPECT_EQ(w.state("Statistics"), "Idle") << "waits for the main screen's close clip";
    // The key is pressed while Main is still closing. Had it reached Main, Exit would now be
    // current; had it acted on Statistics, Main would be.
    w.pressBack();
    w.run(0.1);
    EXPECT_EQ(w.current(), &stats) << "the back key does nothing before the screen is open";
    EXPECT_FALSE(w.popup("Exit").isOpen);
    w.run(0.5);
    EXPECT_FALSE(w.panelShown("Main")) << "the main screen's panel is hidden";
    EXPECT_TRUE(stats.isOpen);
    EXPECT_FALSE(main.isOpen);
    EXPECT_FALSE(w.popup("Exit").isOpen);
}

TEST(Screens, OpeningAnOpenOrOpeningScreenAgainChangesNothing) {
    ScreensWorld w;
    w.run(0.1);
    UIScreen& stats = w.screen("Statistics");
    stats.open();
    w.run(0.25);
    // Statistics is already current here, so an open() that ran in full could record it as its own
    // previousScreen and lose the way back to Main.
    stats.open();  // a second tap while it is still coming up
    w.run(0.5);
    EXPECT_TRUE(stats.isOpen);
    EXPECT_EQ(stats.previousScreen, &w.screen("Main"));
    stats.open();
    w.run(0.5);
    EXPECT_TRUE(stats.isOpen);
    EXPECT_EQ(w.state("Statistics"), "Open");
    EXPECT_EQ(w.current(), &stats);
    EXPECT_FALSE(w.screen("Main").isOpen);
}

// The way forward is Main, Statistics, Options. If going back from Options counted as a step
// forward, Statistics would link to Options, and the second press would return there instead of
// reaching Main.
TEST(Screens, GoingBackKeepsThePreviousScreensOfTheWayBack) {
    ScreensWorld w;
    w.run(0.1);
    UIScreen& main = w.screen("Main");
    UIScreen& stats = w.screen("Statistics");
    UIScreen& options = w.screen("Options");
    w.openFromMain("Statistics");
    options.open();
    w.run(0.6);
    EXPECT_EQ(options.previousScreen, &stats);
    w.pressBack();
    w.run(0.6);
    EXPECT_EQ(w.current(), &stats);
    EXPECT_TRUE(stats.isOpen);
    EXPECT_EQ(stats.previousScreen, &main) << "going back is not a way forward";
    w.pressBack();
    w.run(0.6);
    EXPECT_EQ(w.current(), &main);
    EXPECT_TRUE(main.isOpen);
    EXPECT_FALSE(stats.isOpen);
    EXPECT_FALSE(options.isOpen);
}

TEST(Screens, TheBackKeyPutsTheDisplayFighterBackUnderItsPlace) {
    ScreensWorld w;
    auto& chaser = w.world.createObject("FigureSpot").addComponent<UIPlayerChaser>();
    w.run(0.1);
    w.openFromMain("Statistics");
    w.run(0.6);
    chaser.offset = 5;  // a long weapon was on show
    w.pressBack();
    w.run(0.1);
    EXPECT_EQ(chaser.offset, 0);
}

TEST(Screens, TheBackKeyOnTheGameScreenPausesAndTheCountdownResumes) {
    ScreensWorld w;
    w.run(0.1);
    UIScreen& game = w.screen("Game");
    UIScreen& pause = w.screen("Pause");
    w.openFromMain("Game");
    ASSERT_TRUE(game.isOpen);
    w.pressBack();
    EXPECT_TRUE(w.manager().paused);
    // The scale is tiny but not zero: a second of frames moves game time by about 0.0001 s, while
    // animators set to real time run on.
    EXPECT_FLOAT_EQ(w.world.clock().timeScale(), 0.0001f);
    EXPECT_EQ(w.current(), &pause);
    EXPECT_EQ(pause.previousScreen, &game);
    w.run(1);
    EXPECT_TRUE(pause.isOpen) << "its clips run on real time";
    EXPECT_TRUE(game.isOpen) << "it lies over the game screen";

    // The scene flags Pause as both a popup and a game screen, and the game flag decides: back
    // asks for a pause instead of closing it.
    w.pressBack();
    EXPECT_EQ(w.current(), &pause) << "the back key on the pause screen pauses again: nothing";
    EXPECT_EQ(pause.previousScreen, &game);

    const engine::Label& countdown = *w.manager().countdownObj;
    // Starts the countdown clip directly, as the cut-down panel has no button for it. The checks
    // fall about 0.5, 1.5 and 2.5 s in for 3, 2 and 1, and the game must be running by 3.1 s.
    w.world.find("Pause")->getComponent<engine::Animator>()->play("Resume");
    w.run(0.5);
    EXPECT_EQ(countdown.text, "3");
    w.run(1);
    EXPECT_EQ(countdown.text, "2");
    w.run(1);
    EXPECT_EQ(countdown.text, "1");
    EXPECT_TRUE(w.manager().paused);
    w.run(0.6);
    EXPECT_FALSE(w.manager().paused);
    EXPECT_FLOAT_EQ(w.world.clock().timeScale(), 1);
    EXPECT_EQ(countdown.text, "");
    EXPECT_EQ(w.current(), &game);
    EXPECT_FALSE(pause.isOpen);
    EXPECT_FALSE(w.panelShown("Pause")) << "the pause screen hid itself";
    EXPECT_TRUE(game.isOpen);

    w.pressBack();
    EXPECT_EQ(w.current(), &pause) << "and pauses again";
}

TEST(Screens, BackOnAGameScreenPausesEvenWhenItIsFlaggedAPopup) {
    ScreensWorld w;
    w.run(0.1);
    UIScreen& game = w.screen("Game");
    w.openFromMain("Game");
    // Set after opening, so the screen comes up as a plain one and the flag can affect back()
    // alone, where isGame has to win.
    game.isPopup = true;
    game.back();
    EXPECT_TRUE(w.manager().paused);
    EXPECT_EQ(w.current(), &w.screen("Pause"));
}

TEST(Screens, TheGameOverScreenAlwaysLeadsBackToTheMainScreen) {
    ScreensWorld w;
    w.run(0.1);
    UIScreen& main = w.screen("Main");
    UIScreen& over = w.screen("GameOver");
    w.openFromMain("Game");
    // Game is the screen being left, yet the link must stay on Main, or going back would lead into
    // a finished run.
    w.manager().openGameOverScreen();
    EXPECT_EQ(w.state("Dimmer"), "FadeIn");
    EXPECT_EQ(w.current(), &over);
    w.run(0.6);
    EXPECT_TRUE(over.isOpen);
    EXPECT_FALSE(w.screen("Game").isOpen);
    EXPECT_EQ(over.previousScreen, &main);
    EXPECT_TRUE(w.world.find("Dimmer")->findChild("Shade")->activeSelf()) << "dimmed behind it";
}

TEST(Screens, TheGameOverBackKeyReloadsTheMenuWithTheMatchRunning) {
    ScreensWorld w;
    w.run(0.1);
    w.openFromMain("Game");
    w.manager().openGameOverScreen();
    w.run(0.6);
    // A Ref tests false once its manager is destroyed. A raw pointer could mislead, since the new
    // manager might be given the old one's address.
    const engine::Ref<UIManager> before = UIManager::instance;
    // Left paused by a reload from the pause screen, say: a fresh menu is never paused.
    w.world.clock().setTimeScale(0.0001f);
    w.pressBack();
    w.run(0.1);
    EXPECT_FALSE(before);
    ASSERT_TRUE(UIManager::instance);
    EXPECT_FLOAT_EQ(w.world.clock().timeScale(), 1);
    EXPECT_FALSE(w.manager().paused);
    EXPECT_EQ(w.current(), &w.screen("Main"));
}

TEST(Screens, TheFirstManagerStaysTheInstance) {
    ScreensWorld w;
    w.engine.step();
    UIManager* first = UIManager::instance.get();
    // A fresh manager puts the scale back to 1, as after a reload, so another value reveals
    // whether the second one did so too.
    w.world.clock().setTimeScale(0.0001f);
    w.world.createObject("Second").addComponent<UIManager>();
    EXPECT_EQ(UIManager::instance.get(), first);
    EXPECT_FLOAT_EQ(w.world.clock().timeScale(), 0.0001f) << "a stray manager changes nothing";
}

TEST(Screens, TheItemTypeSwitchGoesToHatsAndBack) {
    ScreensWorld w;
    UIManager& m = w.manager();
    const engine::Label& caption = *m.itemTypeText;
    m.changeItemType();
    EXPECT_EQ(m.itemType, "Hats");
    EXPECT_EQ(caption.text, "< HATS >");
    m.changeItemType();
    EXPECT_EQ(m.itemType, "Weapons");
    EXPECT_EQ(caption.text, "< WEAPONS >");
}

TEST(Screens, FloatingTextsOutsideTheSlotsAreIgnored) {
    ScreensWorld w;
    w.engine.step();
    // The scene fills one slot, so 0 is the sole valid index; -1 lies just below it and 1 just
    // past the end.
    for (const int index : {-1, 1, 7, 1000})
        w.manager().newFloatingText("lost", index);
    w.manager().newFloatingText("MISSED!", 0);
    EXPECT_EQ(w.manager().floatingText[0]->getComponent<engine::Label>()->text, "MISSED!");
}

TEST(Screens, DestroyableInterfaceGoesOnlyOnceAGameScreenIsCurrent) {
    ScreensWorld w;
    w.run(0.1);
    UIScreen& main = w.screen("Main");
    // Called on Main both times, because the current screen decides and not the one called on. The
    // frame before each check gives a removal time to happen, so the first half cannot pass by
    // looking too early.
    main.destroyDestroyableUI();
    w.engine.step();
    EXPECT_TRUE(w.manager().destroyableUI);
    w.openFromMain("Game");
    main.destroyDestroyableUI();
    w.engine.step();
    EXPECT_FALSE(w.manager().destroyableUI);
    EXPECT_FALSE(w.manager().destroyableUI2);
}

TEST(Screens, APopupKeepsTouchesFromTheScreenBeneath) {
    ScreensWorld w;
    w.run(0.1);
    w.pressBack();
    w.run(0.5);
    ASSERT_TRUE(w.popup("Exit").isOpen);
    w.tap("Stats");
    w.run(0.5);
    EXPECT_EQ(w.current(), &w.popup("Exit")) << "the statistics button lies under the popup";
    EXPECT_FALSE(w.screen("Statistics").isOpen);

    w.popup("Exit").pressedNo();
    w.run(0.5);
    // The same tap now works, which proves the earlier one was well aimed and was stopped by the
    // popup's full-size, touch-blocking Shade.
    w.tap("Stats");
    w.run(0.6);
    EXPECT_EQ(w.current(), &w.screen("Statistics")) << "once the popup is gone it works";
    EXPECT_TRUE(w.screen("Statistics").isOpen);
}

}  // namespace

namespace {

// The rating prompt at a run's end: the game-over screen is still waiting for the game screen's
// close clip when the popup opens over it. It opens beneath the popup, and is current and open
// once the popup is put away.
TEST(Screens, APopupOverAScreenStillWaitingToOpenLetsItOpenBeneath) {
    ScreensWorld w;
    w.run(0.1);
    UIScreen& stats = w.screen("Statistics");
    UIPopup& prompt = w.popup("Exit");
    // No frame runs between the two calls, so Statistics is current but still waiting for Main to
    // close when the popup takes over.
    stats.open();
    prompt.open();
    EXPECT_EQ(prompt.previousScreen, &stats);
    w.run(0.5);
    EXPECT_TRUE(stats.isOpen) << "opened beneath the popup";
    EXPECT_TRUE(prompt.isOpen);
    EXPECT_EQ(w.current(), &prompt);
    prompt.pressedNo();
    w.run(0.5);
    EXPECT_EQ(w.current(), &stats);
    EXPECT_TRUE(stats.isOpen);
    EXPECT_FALSE(w.screen("Main").isOpen);
}

}  // namespace
