/*
 * Loads the real menu scene and checks that its authored links and settings fit together. A few
 * frames are stepped first so that the interface manager can open its main screen; after that the
 * test only reads state.
 */
#include <gtest/gtest.h>

#include "interface/FloatingText.h"
#include "interface/UIManager.h"
#include "interface/UIPopup.h"
#include "interface/UIScreen.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Label.h"

namespace {

TEST(MenuScene, TheMainScreenIsCurrentAfterTheFirstFramesAndEveryScreenRunsOnRealTime) {
    engine::EngineSettings settings;
    settings.contentRoot = SIDESTRIKE_SOURCE_CONTENT;
    engine::Engine engine(settings);
    engine::World& world = engine.world();
    world.loadSceneNow("scenes/menu", engine::LoadMode::Alone, 0);
    for (int i = 0; i < 5; ++i)
        engine.step();
    // An ASSERT, because the lines below follow this handle and the next one.
    ASSERT_TRUE(UIManager::instance);
    const UIManager& ui = *UIManager::instance;
    ASSERT_TRUE(ui.currentScreen);
    EXPECT_EQ(ui.currentScreen, ui.mainScreen);
    EXPECT_TRUE(ui.mainScreen->isOpen);
    EXPECT_FALSE(ui.deviceIdText->text.empty());
    EXPECT_EQ(ui.floatingText.size(), 7u);
    for (const auto& slot : ui.floatingText)
        EXPECT_TRUE(slot);
    // Screens open while the match is paused, at a time scale of 0.0001.
    for (const auto& screen : {ui.mainScreen, ui.gameScreen, ui.pauseScreen, ui.gameOverScreen}) {
        ASSERT_TRUE(screen);
        const auto* animator = screen->getComponent<engine::Animator>();
        ASSERT_NE(animator, nullptr) << screen->gameObject().name;
        // On game time at that scale, an animation of 0.2 s would need 2000 s to play, so the
        // screen would seem frozen.
        EXPECT_TRUE(animator->realTime) << screen->gameObject().name;
    }
    EXPECT_TRUE(ui.exitPopUp->getComponent<engine::Animator>()->realTime);
    EXPECT_TRUE(ui.bgAnimator->realTime);
}

}  // namespace
