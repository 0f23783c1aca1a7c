#include <gtest/gtest.h>

#include "e2e/GameSession.h"
#include "platform/render/Sprite.h"

namespace {

using e2e::Device;
using e2e::GameSession;

// Loading a sprite does not by itself give it pixels, so asking here leaves the answer unchanged.
// A sprite that fails to load also counts as not decoded.
bool decoded(GameSession& s, const char* path) {
    const auto sprite = s.world().resources().load<engine::Sprite>(path);
    return sprite && sprite->hasPixels();
}

// The levels alternate, Urban first on a new phone: the menu stands in the first fight's street,
// each fight decodes its own background, and the second lets go of the first one's.
TEST(Pictures, TheSecondOfTwoFightsHoldsOnlyItsOwnBackground) {
    Device phone;
    GameSession s(phone);
    s.engine->setDrawing(true);
    s.frames(1);
    EXPECT_TRUE(decoded(s, "Backgrounds/UrbanFar")) << "the menu shows the next run's street";
    EXPECT_FALSE(decoded(s, "Backgrounds/ForestFar")) << "and only that one";
    EXPECT_TRUE(decoded(s, "Fighter/Sprites/Head")) << "the menu's figure is drawn";

    ASSERT_TRUE(s.startRun());
    s.frames(2);
    EXPECT_TRUE(decoded(s, "Backgrounds/UrbanFar"));
    EXPECT_TRUE(decoded(s, "Backgrounds/UrbanStreet"));
    EXPECT_FALSE(decoded(s, "Backgrounds/ForestFar"));

    s.game().loadGame();
    ASSERT_TRUE(s.until([&] { return s.game().state() == GameState::Playing; }, 120));
    s.frames(2);
    EXPECT_TRUE(decoded(s, "Backgrounds/ForestFar"));
    EXPECT_TRUE(decoded(s, "Backgrounds/ForestFloor"));
    EXPECT_FALSE(decoded(s, "Backgrounds/UrbanFar"));
    EXPECT_FALSE(decoded(s, "Backgrounds/UrbanStreet"));
}

}  // namespace
