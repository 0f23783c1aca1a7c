/*
 * Checks where sprites and lines land on the screen, and which lies on top, by reading single
 * pixels of the drawn frame. The fixture sets up one camera at 100 pixels per unit on a 1280 by
 * 720 picture; each test adds objects, calls step() to draw them, then compares pixel() with a
 * colour. A change to an object shows only after the next step(). Pixel rows count upwards, so
 * world y = 1 is at row 360 + 100 = 460.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"

using engine::Color;
using engine::GameObject;
using engine::Vec3;

namespace {

class Draw : public ::testing::Test {
protected:
    engine::Engine engine{engine::EngineSettings{}};
    engine::World& world = engine.world();
    engine::RenderSystem& render = world.render();
    GameObject& cameraObject = world.createObject("Main Camera");
    engine::Camera& camera = cameraObject.addComponent<engine::Camera>();

    void SetUp() override {
        cameraObject.tag = "MainCamera";
        camera.orthographicSize = 3.6f;  // 100 pixels per unit on a 720-pixel-high screen
        camera.backgroundColor = {0, 0, 0, 1};
    }

    // The sprite is white, so the renderer's colour is what lands on the screen; at this camera's
    // scale one sprite pixel covers one screen pixel.
    engine::SpriteRenderer& square(const char* name, Color color, Vec3 at, int pixels = 20) {
        GameObject& o = world.createObject(name);
        o.setPosition(at);
        auto& r = o.addComponent<engine::SpriteRenderer>();
        r.sprite = engine::Sprite::solid(pixels, pixels, {1, 1, 1, 1});
        r.color = color;
        return r;
    }

    // Alpha is left out of the comparison; 0.02 is about five steps of an 8-bit channel.
    static bool near(Color a, Color b) {
        return std::abs(a.r - b.r) < 0.02f && std::abs(a.g - b.g) < 0.02f &&
               std::abs(a.b - b.b) < 0.02f;
    }
};

TEST_F(Draw, ASpriteAtAWorldPointLandsOnItsPixelAndFollowsTheCamera) {
    square("red", {1, 0, 0, 1}, {2, 1, 0});
    engine.step();
    // Centre of a 1280x720 screen plus 2 and 1 units at 100 pixels per unit.
    EXPECT_TRUE(near(render.pixel(840, 460), {1, 0, 0, 1}));
    EXPECT_TRUE(near(render.pixel(851, 460), {0, 0, 0, 1}))
        << "a 20-pixel square ends 10 pixels out";
    EXPECT_EQ(camera.worldToScreenPoint({2, 1, 0}).x, 840);

    cameraObject.setPosition({1, 0, 0});
    engine.step();
    EXPECT_TRUE(near(render.pixel(740, 460), {1, 0, 0, 1}));
    EXPECT_TRUE(near(render.pixel(840, 460), {0, 0, 0, 1}));
    const Vec3 back = camera.screenToWorldPoint({740, 460, 0});
    EXPECT_NEAR(back.x, 2, 1e-4f);
    EXPECT_NEAR(back.y, 1, 1e-4f);
}

TEST_F(Draw, DrawingOrderThenDepthThenAgeDecideWhatIsOnTop) {
    auto& a = square("a", {1, 0, 0, 1}, {0, 0, 0});
    auto& b = square("b", {0, 1, 0, 1}, {0, 0, 0});
    engine.step();
    EXPECT_TRUE(near(render.pixel(640, 360), {0, 1, 0, 1})) << "the younger of equals on top";
    b.gameObject().setPosition({0, 0, 5});
    engine.step();
    EXPECT_TRUE(near(render.pixel(640, 360), {1, 0, 0, 1})) << "farther is drawn first";
    b.sortingOrder = 1;
    engine.step();
    EXPECT_TRUE(near(render.pixel(640, 360), {0, 1, 0, 1})) << "drawing order beats depth";
    // With a switched off, b has only the background behind it, so even order -1 leaves it
    // visible.
    a.setEnabled(false);
    b.sortingOrder = -1;
    engine.step();
    EXPECT_TRUE(near(render.pixel(640, 360), {0, 1, 0, 1}));
}

TEST_F(Draw, MirroredTurnedAndTintedSpritesDrawWhereTheirTransformSays) {
    // A half-width offset child of a figure turned half about the vertical lands mirrored.
    GameObject& figure = world.createObject("figure");
    GameObject& hand = world.createObject("hand", &figure);
    hand.setLocalPosition({1, 0, 0});
    auto& r = hand.addComponent<engine::SpriteRenderer>();
    r.sprite = engine::Sprite::solid(20, 20, {1, 1, 1, 1});
    r.color = {0, 0, 1, 1};
    // Half a turn about y sends the child from x = 1 to x = -1, which is column 640 - 100 = 540.
    figure.setLocalEulerAngles({0, 180, 0});
    engine.step();
    EXPECT_TRUE(near(render.pixel(540, 360), {0, 0, 1, 1}));
    EXPECT_TRUE(near(render.pixel(740, 360), {0, 0, 0, 1}));

    figure.setLocalEulerAngles({0, 0, 90});
    engine.step();
    EXPECT_TRUE(near(render.pixel(640, 460), {0, 0, 1, 1})) << "a quarter turn puts it above";

    // The material colour multiplies the renderer's own: blue 1 times 0.5 gives 0.5.
    r.hasMaterialColor = true;
    r.setColorProperty("_Color", {0.5f, 0.5f, 0.5f, 1});
    engine.step();
    EXPECT_TRUE(near(render.pixel(640, 460), {0, 0, 0.5f, 1}));
}

TEST_F(Draw, LinesKeepTheirWidth) {
    GameObject& o = world.createObject("cape");
    auto& line = o.addComponent<engine::LineRenderer>();
    line.points = {{-1, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    // 0.1 units is 10 pixels, 5 on either side of row 360, so row 364 is inside the line and row
    // 368 outside.
    line.width = 0.1f;
    line.color = {1, 1, 0, 1};
    engine.step();
    EXPECT_TRUE(near(render.pixel(600, 360), {1, 1, 0, 1}));
    EXPECT_TRUE(near(render.pixel(600, 364), {1, 1, 0, 1}));
    EXPECT_TRUE(near(render.pixel(600, 368), {0, 0, 0, 1}));
    // On the second segment, which rises at x = 1 (column 740) from row 360 to row 460.
    EXPECT_TRUE(near(render.pixel(740, 420), {1, 1, 0, 1}));
}

TEST_F(Draw, ScreenshotSavesTheLastFrame) {
    square("red", {1, 0, 0, 1}, {0, 0, 0});
    engine.step();
    const auto file = std::filesystem::temp_directory_path() / "sidestrike-shot-test.png";
    std::string error;
    // A failed save stops the test here, since file_size throws for a missing file.
    ASSERT_TRUE(render.saveScreenshot(file, error)) << error;
    EXPECT_GT(std::filesystem::file_size(file), 100u);
    std::filesystem::remove(file);
}

}  // namespace
