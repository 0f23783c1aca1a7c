/*
 * Drives a horizontal scroll view with simulated touches and checks where its content ends up and
 * how often it reports a move. The fixture builds the window, strip and button and runs one frame,
 * so that each test starts from a finished layout with the content at 0. drag() then plays a touch
 * frame by frame, and the tests read contentPosition(), velocity() and the shop's records. The
 * shop collects both the moves and the button's clicks, which shows whether a touch went to the
 * scroll view or to the button.
 */
#include <gtest/gtest.h>

#include "UiWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"

using engine::Color;
using engine::ScrollView;
using engine::TouchPhase;
using engine::UiRect;
using engine::Vec2;
using uitest::near;
using uitest::Shop;

namespace {

// A 400-pixel window in the middle of the screen over a 1200-pixel strip whose left edge starts
// on the window's, with a button on the strip; every move is told to the shop.
class Scroll : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, and each uses those above it: the
    // world comes first, and the window must exist before its view and its strip.
    uitest::UiWorld ui;
    Shop& shop = ui.world.createObject("Shop").addComponent<Shop>();
    engine::GameObject& window = ui.element("window", {0, 0}, {400, 100});
    ScrollView& view = window.addComponent<ScrollView>();
    engine::Image& strip = ui.box("strip", {0, 0}, {1200, 100}, {0, 0, 1, 1}, &window);
    UiRect& content = *strip.getComponent<UiRect>();
    engine::GameObject& item = ui.element("item", {50, 0}, {80, 80}, &strip.gameObject());
    engine::Button& button = item.addComponent<engine::Button>();

    void SetUp() override {
        // With the pivot on the strip's left edge, position 0 puts that edge on the window's, at x
        // 440. The right ends meet at 400 - 1200 = -800, so the content rests between -800 and 0.
        content.anchorMin = content.anchorMax = content.pivot = {0, 0.5f};
        view.content = &content;
        view.onMoved = {&shop, "moved", {}};
        auto& r = *item.getComponent<UiRect>();
        r.anchorMin = r.anchorMax = {0, 0.5f};
        button.onClick = {&shop, "open", 1};
        ui.engine.step();
    }

    // A drag along the middle row from `fromX`, `steps` frames of `by` pixels each, then let go.
    void drag(float fromX, float by, int steps, bool release = true) {
        ui.touch(0, TouchPhase::Began, ui.touchAt(fromX, 360));
        for (int i = 1; i <= steps; ++i)
            ui.touch(0, TouchPhase::Moved, ui.touchAt(fromX + by * static_cast<float>(i), 360));
        if (release) {
            // The touch ends where the last move left it, so letting go adds no distance: from 700
            // with five steps of -30 it ends at 550.
            ui.touch(0, TouchPhase::Ended, ui.touchAt(fromX + by * static_cast<float>(steps), 360));
        }
    }
};

TEST_F(Scroll, ADragMovesTheContentAndTellsEveryMove) {
    // Without this the content would glide on after the release and add moves to the count.
    view.inertia = false;
    drag(700, -30, 5);
    EXPECT_FLOAT_EQ(view.contentPosition(), -150);
    EXPECT_EQ(shop.moves, 5) << "one call per frame the content moved";
    for (int i = 0; i < 5; ++i)
        ui.engine.step();
    EXPECT_EQ(shop.moves, 5) << "and none while it stands still";
    EXPECT_TRUE(shop.opened.empty()) << "a drag is no tap";

    view.setContentPosition(-200);
    EXPECT_EQ(shop.moves, 6) << "a move by code is told at once";
    ui.engine.step();
    EXPECT_EQ(shop.moves, 6);
    // A direct write bypasses the view, so it is noticed in the next frame, unlike
    // setContentPosition(), which tells the shop before it returns.
    content.anchoredPosition.x = -250;
    ui.engine.step();
    EXPECT_EQ(shop.moves, 7) << "so is a change made straight to the content";
    view.setContentPosition(-250);
    EXPECT_EQ(shop.moves, 7) << "no move, no call";
}

TEST_F(Scroll, TheContentShowsOnlyInsideTheWindow) {
    const auto blue = [](Color c) { return near(c, {0, 0, 1, 1}); };
    // The window covers columns 440 to 839, so 840 is the first one outside. Unclipped, the strip
    // would reach 1640 and is cut by the screen at 1280.
    EXPECT_EQ(ui.countInRow(320, 0, 1280, blue), 400);
    EXPECT_TRUE(blue(ui.at(440, 320)));
    EXPECT_FALSE(blue(ui.at(840, 320)));
    view.clip = false;
    ui.engine.step();
    EXPECT_EQ(ui.countInRow(320, 0, 1280, blue), 1280 - 440)
        << "from the window to the screen's edge";
}

TEST_F(Scroll, PulledPastItsEndItGivesWayAndSpringsBack) {
    view.inertia = false;
    // The finger stays down after pulling 200 pixels to the right, because a release would start
    // the spring before the position is read.
    drag(500, 40, 5, false);
    const float pulled = view.contentPosition();
    EXPECT_GT(pulled, 0) << "past its left end";
    EXPECT_LT(pulled, 200 - 10) << "by less than the pull";
    ui.touch(0, TouchPhase::Ended, ui.touchAt(700, 360));
    const int movesAtRelease = shop.moves;
    for (int i = 0; i < 60; ++i)
        ui.engine.step();
    EXPECT_FLOAT_EQ(view.contentPosition(), 0) << "back on its end";
    EXPECT_GT(shop.moves, movesAtRelease) << "springing back moves it";
    const int settled = shop.moves;
    for (int i = 0; i < 10; ++i)
        ui.engine.step();
    EXPECT_EQ(shop.moves, settled) << "at rest, nothing more";

    view.elasticity = 0;
    drag(500, 40, 3);
    EXPECT_FLOAT_EQ(view.contentPosition(), 0) << "without elasticity it never leaves its bounds";
}

TEST_F(Scroll, AFlickGlidesOnSlowsDownAndStopsInsideItsBounds) {
    drag(800, -40, 4);
    const float released = view.contentPosition();
    ui.engine.step();
    const float glided = view.contentPosition();
    EXPECT_LT(glided, released) << "it keeps going";
    EXPECT_LT(view.velocity(), 0);
    // The limit of 600 frames makes a glide that never ends fail the check below instead of
    // hanging the test.
    for (int i = 0; i < 600 && view.velocity() != 0; ++i)
        ui.engine.step();
    EXPECT_EQ(view.velocity(), 0) << "and stops";
    EXPECT_GE(view.contentPosition(), -800) << "its right end at the window's at most";

    // A fling far past the end comes back to it.
    drag(800, -150, 6);
    // The velocity has to stay non-zero until the content is back on its end; otherwise this loop
    // would stop while it is still past it.
    for (int i = 0; i < 600 && view.velocity() != 0; ++i)
        ui.engine.step();
    EXPECT_FLOAT_EQ(view.contentPosition(), -800);
    EXPECT_FLOAT_EQ(view.normalizedPosition(), 1);
    // Half of the 800 pixels of travel, counted from the left end, is -400.
    view.setNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(view.contentPosition(), -400);
}

TEST_F(Scroll, AButtonOnTheStripClicksOnATapButNotOnADrag) {
    const engine::ScreenRect r = item.getComponent<UiRect>()->screenRect();
    ui.engine.input().queueTap(ui.touchAt(r));
    ui.engine.step();
    // One more frame shows that the tap clicks once and is not repeated.
    ui.engine.step();
    EXPECT_EQ(shop.opened, std::vector<int>{1});
    EXPECT_EQ(shop.moves, 0);

    drag(r.x + r.width / 2, -5, 3);  // 15 pixels: past the 10-pixel threshold
    EXPECT_EQ(shop.opened, std::vector<int>{1}) << "the drag took the touch from the button";
    EXPECT_FALSE(button.pressed());
}

}  // namespace
