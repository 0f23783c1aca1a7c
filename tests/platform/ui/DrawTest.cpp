/*
 * Draws small interfaces into a 1280 by 720 picture and reads single pixels or counts matching
 * ones in a row. A change to a widget shows after the next step, so the tests change something,
 * step and then sample. They cover partial fills, aspect ratio, rotation, group opacity, and the
 * order of siblings and canvases. Plain shapes of one colour keep the expected pixel positions
 * easy to work out, and black is what remains where nothing is drawn.
 */
#include <gtest/gtest.h>

#include "UiWorld.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

using engine::Color;
using engine::Image;
using uitest::near;

namespace {

constexpr Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kWhite{1, 1, 1, 1}, kBlack{0, 0, 0, 1};

TEST(Draw, AFillCoversItsShareOfTheImageFromTheLeft) {
    struct Case {
        float fill;
        bool sprite;
        int pixels;
    };
    // The bar is 200 pixels wide, so 0.6 gives 120 and 0.25 gives 50. A fill of 1.7 is held at the
    // full 200 and does not run on to 340.
    const Case cases[] = {{0.6f, false, 120}, {0.6f, true, 120}, {0.25f, false, 50},
                          {0, false, 0},      {1, true, 200},    {1.7f, false, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fill " << c.fill << (c.sprite ? " sprite" : " colour"));
        uitest::UiWorld ui;
        Image& image = ui.box("bar", {0, 0}, {200, 40}, kRed);
        // The white sprite takes on the image's red, so both ways of drawing can be checked with
        // the same colour. Its 16 by 4 pixels are stretched over the 200 by 40 bar.
        if (c.sprite) image.sprite = engine::Sprite::solid(16, 4, kWhite);
        image.fillAmount = c.fill;
        ui.engine.step();
        // The bar spans 540..740 across the middle row of a 1280 by 720 screen.
        const int red = ui.countInRow(360, 500, 780, [](Color p) { return near(p, kRed); });
        EXPECT_EQ(red, c.pixels);
        if (c.pixels > 0) {
            EXPECT_TRUE(near(ui.at(540, 360), kRed)) << "it starts at the left edge";
            EXPECT_TRUE(near(ui.at(539, 360), kBlack));
        }
    }
}

TEST(Draw, KeepingItsAspectASpriteFitsInsideItsRectCentred) {
    uitest::UiWorld ui;
    Image& image = ui.box("wide", {0, 0}, {200, 200}, kWhite);
    // A 2 to 1 picture in a square of 200 is limited by its width: it becomes 200 by 100, leaving
    // 50 empty rows above and below.
    image.sprite = engine::Sprite::solid(40, 20, kGreen);
    image.preserveAspect = true;
    ui.engine.step();
    const auto green = [](Color p) { return near(p, kGreen); };
    // The rect spans rows 260..460; the picture, half as high as wide, rows 310..410.
    EXPECT_EQ(ui.countInRow(360, 500, 780, green), 200);
    EXPECT_TRUE(green(ui.at(640, 310)));
    EXPECT_FALSE(green(ui.at(640, 309)));
    // The end of the range is exclusive: the picture's last row is 409, and 410 is the first one
    // below it.
    EXPECT_FALSE(green(ui.at(640, 410)));
    image.preserveAspect = false;
    ui.engine.step();
    EXPECT_TRUE(green(ui.at(640, 260))) << "stretched over the whole rect";
}

TEST(Draw, ATurnedImageDrawsTurnedAboutItsCentre) {
    for (const bool withSprite : {false, true}) {
        SCOPED_TRACE(withSprite ? "sprite" : "colour");
        uitest::UiWorld ui;
        Image& image = ui.box("bar", {0, 0}, {200, 20}, kRed);
        if (withSprite) image.sprite = engine::Sprite::solid(20, 2, kWhite);
        const auto red = [](Color p) { return near(p, kRed); };
        ui.engine.step();
        EXPECT_TRUE(red(ui.at(720, 360))) << "lying flat it reaches 100 pixels right";
        EXPECT_FALSE(red(ui.at(640, 300)));
        // A quarter turn (as a spinning decoration gives it) stands it up about the centre.
        image.gameObject().setLocalEulerAngles({0, 0, 90});
        ui.engine.step();
        EXPECT_FALSE(red(ui.at(720, 360)));
        EXPECT_TRUE(red(ui.at(640, 280))) << "it now reaches 100 pixels up";
        EXPECT_TRUE(red(ui.at(640, 440)));
        EXPECT_TRUE(red(ui.at(640, 360)));
    }
}

TEST(Draw, ACanvasGroupMultipliesTheOpacityOfWhatIsUnderIt) {
    uitest::UiWorld ui;
    ui.box("background", {0, 0}, {400, 400}, kRed);
    engine::GameObject& outer = ui.element("outer", {0, 0}, {400, 400});
    auto& outerGroup = outer.addComponent<engine::CanvasGroup>();
    outerGroup.alpha = 0.5f;
    // Positions are relative to the parent's centre, so this box is centred on column 540 and the
    // inner element on column 740.
    ui.box("half", {-100, 0}, {100, 100}, kWhite, &outer);
    engine::GameObject& inner = ui.element("inner", {100, 0}, {100, 100}, &outer);
    // The inner box ends at 0.5 * 0.5 = 0.25 opacity.
    inner.addComponent<engine::CanvasGroup>().alpha = 0.5f;
    ui.box("quarter", {0, 0}, {100, 100}, kWhite, &inner);
    ui.engine.step();
    // White at opacity a over red: (1, a, a).
    EXPECT_TRUE(near(ui.at(540, 360), {1, 0.5f, 0.5f, 1})) << ui.at(540, 360).g;
    EXPECT_TRUE(near(ui.at(740, 360), {1, 0.25f, 0.25f, 1})) << "nested groups multiply";

    outerGroup.setEnabled(false);
    ui.engine.step();
    EXPECT_TRUE(near(ui.at(540, 360), kWhite)) << "a disabled group does nothing";
    // With the outer group off, the inner one still applies its own 0.5.
    EXPECT_TRUE(near(ui.at(740, 360), {1, 0.5f, 0.5f, 1}));
}

TEST(Draw, LaterSiblingsCoverEarlierOnesAndHiddenPartsAreSkipped) {
    uitest::UiWorld ui;
    Image& first = ui.box("first", {0, 0}, {100, 100}, kRed);
    Image& second = ui.box("second", {0, 0}, {100, 100}, kGreen);
    ui.engine.step();
    EXPECT_TRUE(near(ui.at(640, 360), kGreen));
    // Siblings draw in order, so moving the green box to the front of the list puts it underneath
    // the red one.
    second.gameObject().setAsFirstSibling();
    ui.engine.step();
    EXPECT_TRUE(near(ui.at(640, 360), kRed));
    // Green showing through proves that the red box is gone while the green one still lies beneath
    // it.
    first.setEnabled(false);
    ui.engine.step();
    EXPECT_TRUE(near(ui.at(640, 360), kGreen)) << "a disabled widget is not drawn";
    second.gameObject().setActive(false);
    ui.engine.step();
    EXPECT_TRUE(near(ui.at(640, 360), kBlack)) << "nor an inactive object";

    // Under an object without a UiRect nothing is laid out, so nothing is drawn.
    engine::GameObject& loose = ui.world.createObject("loose", &ui.canvasObject);
    ui.box("lost", {0, 0}, {100, 100}, kWhite, &loose);
    ui.engine.step();
    EXPECT_TRUE(near(ui.at(640, 360), kBlack));
}

TEST(Draw, CanvasesDrawInSortingOrderOverTheCameras) {
    uitest::UiWorld ui;
    // Set before the other canvas exists, so creation order and sorting order disagree: drawing by
    // age would leave green on top.
    ui.canvas.sortingOrder = 1;
    ui.box("red", {0, 0}, {100, 100}, kRed);
    engine::GameObject& other = ui.world.createObject("Other");
    auto& otherCanvas = other.addComponent<engine::Canvas>();
    ui.box("green", {0, 0}, {100, 100}, kGreen, &other);
    ui.engine.step();
    EXPECT_TRUE(near(ui.at(640, 360), kRed)) << "the higher order on top, though made first";
    // 2 is above the first canvas's 1, so the two swap places.
    otherCanvas.sortingOrder = 2;
    ui.engine.step();
    EXPECT_TRUE(near(ui.at(640, 360), kGreen)) << "a new order counts at the next drawing";
    otherCanvas.setEnabled(false);
    ui.engine.step();
    EXPECT_TRUE(near(ui.at(640, 360), kRed));
    ui.world.destroyImmediate(ui.canvasObject);
    ui.engine.step();
    // One canvas is disabled and the other destroyed, so nothing is left to cover the black
    // background.
    EXPECT_TRUE(near(ui.at(640, 360), kBlack));
}

}  // namespace
