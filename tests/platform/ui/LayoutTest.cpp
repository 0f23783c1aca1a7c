/*
 * Checks where rects land on the screen, from the arithmetic of a single rect up to a whole
 * canvas. The first test calls layoutIn() directly with a given parent and scale, so no frame is
 * needed. The others let the canvas do the layout: they set up elements, run a step and compare
 * screenRect(), or ask currentScreenRect() for an answer without waiting for a frame. Anchored
 * positions count upwards, while screen rects count down from the top-left corner.
 */
#include <gtest/gtest.h>

#include "UiWorld.h"

using engine::Color;
using engine::ScreenRect;
using engine::UiRect;
using engine::Vec2;

namespace {

TEST(Layout, ARectIsPlacedByItsAnchorsPivotPositionAndSize) {
    // A 400 by 200 parent with its top-left at (100, 50) on the screen.
    const ScreenRect parent{100, 50, 400, 200};
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, position, size;
        float scale;
        ScreenRect expected;
    };
    // The expected rects follow from the anchor point, the position and the pivot. For "up is up"
    // the anchor is the parent's centre (300, 150); (10, 30) leads to (310, 120), and a centred 40
    // by 20 rect starts at (290, 110). Scaled by 2, the corner case goes from (500, 50) to (490,
    // 60), and its 80 by 40 rect hangs left and down from there. Where the anchors differ,
    // sizeDelta is added to the span between them: 400 - 20 = 380.
    const Case cases[] = {
        {"centred point",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {40, 20},
         1,
         {280, 140, 40, 20}},
        {"up is up", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {10, 30}, {40, 20}, 1, {290, 110, 40, 20}},
        {"bottom-left corner by its pivot",
         {0, 0},
         {0, 0},
         {0, 0},
         {5, 5},
         {40, 20},
         1,
         {105, 225, 40, 20}},
        {"top-right corner, scaled",
         {1, 1},
         {1, 1},
         {1, 1},
         {-5, -5},
         {40, 20},
         2,
         {410, 60, 80, 40}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {0, 0},
         {-20, -10},
         1,
         {110, 55, 380, 190}},
        {"bottom strip", {0, 0}, {1, 0}, {.5f, 0}, {0, 0}, {0, 30}, 1, {100, 220, 400, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uitest::UiWorld ui;
        auto& r = ui.world.createObject("r").addComponent<UiRect>();
        r.anchorMin = c.anchorMin;
        r.anchorMax = c.anchorMax;
        r.pivot = c.pivot;
        r.anchoredPosition = c.position;
        r.sizeDelta = c.size;
        const ScreenRect got = r.layoutIn(parent, c.scale);
        EXPECT_FLOAT_EQ(got.x, c.expected.x);
        EXPECT_FLOAT_EQ(got.y, c.expected.y);
        EXPECT_FLOAT_EQ(got.width, c.expected.width);
        EXPECT_FLOAT_EQ(got.height, c.expected.height);
    }
}

TEST(Layout, TheCanvasFitsItsReferenceOnScreensFrom4By3To21By9) {
    struct Case {
        int width, height;
        float scale;
    };
    // The scale is the smaller of width / 1280 and height / 720, so the whole reference area fits.
    // For 1024 by 768 that is 0.8 and not 1.07; for 2520 by 1080 it is 1.5 and not 1.97.
    const Case cases[] = {{1280, 720, 1},     {1024, 768, 0.8f}, {960, 720, 0.75f},
                          {2520, 1080, 1.5f}, {1680, 720, 1},    {720, 1280, 0.5625f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        uitest::UiWorld ui(c.width, c.height);
        // A pause button 20 reference pixels in from the top-right corner, a bar along the
        // bottom edge.
        auto& corner = ui.box("pause", {-20, -20}, {100, 100}, {1, 0, 0, 1});
        auto& rect = *corner.getComponent<UiRect>();
        rect.anchorMin = rect.anchorMax = rect.pivot = {1, 1};
        // The width of 0 is added to the span of the anchors set below, which is the full width of
        // the screen.
        auto& bar = *ui.box("bar", {0, 0}, {0, 50}, {0, 1, 0, 1}).getComponent<UiRect>();
        bar.anchorMin = {0, 0};
        bar.anchorMax = {1, 0};
        bar.pivot = {0.5f, 0};
        ui.engine.step();

        EXPECT_FLOAT_EQ(ui.canvas.scale(), c.scale);
        const ScreenRect r = rect.screenRect();
        EXPECT_NEAR(r.right(), static_cast<float>(c.width) - 20 * c.scale, 1e-3f);
        EXPECT_NEAR(r.y, 20 * c.scale, 1e-3f);
        EXPECT_NEAR(r.width, 100 * c.scale, 1e-3f);
        const int row = static_cast<int>(r.y + r.height / 2);
        // Counted in pixels, since a scaled edge can fall inside one: at 0.5625 the button is
        // 56.25 pixels wide, and the tolerance allows one pixel of difference.
        const int red = ui.countInRow(row, 0, c.width, [](Color p) { return p.r > 0.9f; });
        EXPECT_NEAR(red, 100 * c.scale, 1.01f) << "all of it on screen, at its scaled size";
        const int lastRow = c.height - 1;
        EXPECT_EQ(ui.countInRow(lastRow, 0, c.width, [](Color p) { return p.g > 0.9f; }), c.width)
            << "a stretched bar spans the whole width";
        EXPECT_EQ(bar.screenRect().bottom(), static_cast<float>(c.height));
    }
}

TEST(Layout, CodeCanAskWhereARectIsBetweenFrames) {
    uitest::UiWorld ui(1024, 768);
    engine::GameObject& panel = ui.element("panel", {0, 0}, {400, 200});
    auto& child = *ui.element("child", {0, 0}, {100, 50}, &panel).getComponent<UiRect>();
    // Anchor and pivot both sit at the top-left corner, so the child's corner coincides with the
    // panel's and its 100 by 50 becomes 80 by 40 at scale 0.8.
    child.anchorMin = child.anchorMax = child.pivot = {0, 1};
    EXPECT_EQ(child.screenRect(), ScreenRect{}) << "not laid out before its first frame";
    // The panel's top-left is 0.8 * (-200, 100) from the screen's centre (512, 384).
    EXPECT_EQ(child.currentScreenRect(), (ScreenRect{352, 304, 80, 40}));
    panel.setActive(false);
    EXPECT_TRUE(child.currentScreenRect().empty());
}

TEST(Layout, AnObjectsScaleSizesItsRectAboutItsPivotAndEverythingBelow) {
    uitest::UiWorld ui;  // 1280 by 720: a scale of 1
    engine::GameObject& panel = ui.element("panel", {0, 0}, {400, 200});
    // At half scale the child's centre lies 100 * 0.5 = 50 right of 640, at 690. Its 50 by 25 rect
    // therefore starts at 690 - 25 = 665 and 360 - 12.5 = 347.5.
    engine::GameObject& child = ui.element("child", {100, 0}, {100, 50}, &panel);
    panel.setLocalScale({0.5f, 0.5f, 0});
    ui.engine.step();
    // Centred on the screen's centre (640, 360), half its size.
    EXPECT_EQ(panel.getComponent<UiRect>()->screenRect(), (ScreenRect{540, 310, 200, 100}));
    // The child's offset and size shrink with the panel's scale.
    EXPECT_EQ(child.getComponent<UiRect>()->screenRect(), (ScreenRect{665, 347.5f, 50, 25}));
    // The rect stored by the frame and the one worked out on demand must agree, object scales
    // included.
    EXPECT_EQ(child.getComponent<UiRect>()->currentScreenRect(),
              child.getComponent<UiRect>()->screenRect());
    panel.setLocalScale({0, 0, 0});
    ui.engine.step();
    EXPECT_TRUE(panel.getComponent<UiRect>()->screenRect().empty()) << "scale 0 hides it";
}

}  // namespace
