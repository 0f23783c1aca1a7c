/*
 * Checks how the engine fits its picture into a window narrower than the allowed aspect. window()
 * sets that limit to 4:3; a narrower window gets a centred picture between black bars, and cameras
 * and touches then work in picture pixels, while pixel() still reads whole-window ones. A window
 * of 4:3 or wider is used whole.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"

namespace {

engine::EngineSettings window(int width, int height) {
    engine::EngineSettings s;
    s.width = width;
    s.height = height;
    s.app.narrowestAspect = 4.0f / 3.0f;
    return s;
}

bool grey(engine::Color c) {
    return std::abs(c.r - 0.5f) < 0.02f && std::abs(c.g - 0.5f) < 0.02f && c.a > 0.99f;
}
bool black(engine::Color c) {
    return c.r < 0.01f && c.g < 0.01f && c.b < 0.01f;
}

// A portrait phone, 405 by 720: the picture is 405 by 304 (4:3), with bars of 208 pixels.
TEST(Letterbox, APortraitWindowKeepsAFourByThreePictureBetweenBlackBars) {
    engine::Engine engine(window(405, 720));
    engine::World& world = engine.world();
    engine::GameObject& cam = world.createObject("Main Camera");
    auto& camera = cam.addComponent<engine::Camera>();
    camera.orthographicSize = 15;
    camera.backgroundColor = {0.5f, 0.5f, 0.5f, 1};
    engine.step();

    const engine::RenderSystem& render = world.render();
    EXPECT_TRUE(render.letterboxed());
    // 405 / (4/3) = 303.75 is rounded to 304, which leaves (720 - 304) / 2 = 208 rows on each
    // side.
    EXPECT_EQ(render.size(), (engine::Vec2{405, 304}));
    EXPECT_NEAR(render.size().x / render.size().y, 4.0f / 3.0f, 0.01f);
    EXPECT_EQ(render.pictureOrigin(), (engine::Vec2{0, 208}));
    EXPECT_EQ(camera.screenSize(), render.size()) << "cameras see the picture, not the window";
    EXPECT_EQ(camera.pixelsPerUnit(), 304.0f / 30.0f);
    EXPECT_TRUE(grey(render.pixel(200, 360)));
    EXPECT_TRUE(grey(render.pixel(0, 208)));
    EXPECT_TRUE(grey(render.pixel(404, 511)));
    // The picture fills rows 208 to 511, so 207 and 512 are the bar rows that touch it.
    for (const int y : {0, 207, 512, 719}) {
        EXPECT_TRUE(black(render.pixel(200, y))) << "the bar at row " << y;
    }

    // A touch in the middle of the window is the middle of the picture for the game.
    engine.input().queueTap({202, 360});
    engine.step();
    EXPECT_EQ(engine.input().screenSize(), render.size());
    ASSERT_EQ(engine.input().touches().size(), 1u);
    // Row 360 of the window less the 208 rows of the bar is row 152 of the picture.
    EXPECT_EQ(engine.input().touches()[0].position, (engine::Vec2{202, 152}));
}

TEST(Letterbox, WindowsAtLeastFourByThreeUseTheWholeWindow) {
    // 1024 by 768 is exactly 4:3 and so tests the limit itself. No step is needed: the size is
    // settled once the engine is built.
    for (const auto& [w, h] : {std::pair{1024, 768}, std::pair{1280, 720}, std::pair{2400, 1080}}) {
        engine::Engine engine(window(w, h));
        const engine::RenderSystem& render = engine.world().render();
        EXPECT_FALSE(render.letterboxed()) << w << "x" << h;
        EXPECT_EQ(render.size(), (engine::Vec2{static_cast<float>(w), static_cast<float>(h)}));
    }
}

}  // namespace
