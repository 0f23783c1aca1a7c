/*
 * Steps a bare engine frame by frame to check three small components: a spinner, a stabiliser that
 * cancels its parent's turning, and a chaser that slides a world figure under an interface
 * element. The scenes are built in code, without content files. Most checks watch the motion as
 * well as its end, because a jump, an overshoot or a missed reversal could still finish in the
 * right place.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "interface/ImageStabler.h"
#include "interface/Rotate.h"
#include "interface/UIPlayerChaser.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"

namespace {

struct Scene {
    engine::Engine engine{engine::EngineSettings{}};
    // Bound to the engine above it, so the two members must stay in this order.
    engine::World& world = engine.world();

    void run(int frames) {
        for (int i = 0; i < frames; ++i)
            engine.step();
    }
};

// Degrees in (-180, 180].
float signedAngle(float degrees) {
    // Expects an angle from 0 to 360: 330 becomes -30, while 30 stays as it is.
    return degrees > 180 ? degrees - 360 : degrees;
}

TEST(Rotate, ALimitedSpinnerSwingsBetweenItsTwoAnglesReversingAtEachEnd) {
    Scene s;
    engine::GameObject& o = s.world.createObject("Glow");
    Rotate& r = o.addComponent<Rotate>();
    r.limited = true;
    // The range runs through zero, from 330 up to 360 and on to 30. Read as signed angles it is
    // -30 to 30, which is why the extremes are tracked that way.
    r.minAngle = 330;
    r.maxAngle = 30;
    r.speed = 30;  // 300 degrees a second: a swing takes a fifth of a second
    float low = 0, high = 0;
    int reversals = 0;
    int side = r.side;
    for (int frame = 0; frame < 180; ++frame) {
        s.run(1);
        const float z = signedAngle(o.eulerAngles().z);
        low = std::min(low, z);
        high = std::max(high, z);
        if (r.side != side) ++reversals;
        side = r.side;
    }
    EXPECT_NEAR(low, -30, 0.01f);
    EXPECT_NEAR(high, 30, 0.01f);
    // A swing of 60 degrees at 300 a second takes 12 frames, so 180 frames hold about 15 of them;
    // 10 leaves some slack.
    EXPECT_GE(reversals, 10) << "it keeps swinging";
}

TEST(Rotate, AFreeSpinnerTurnsTenDegreesASecondBySpeedAndSide) {
    Scene s;
    engine::GameObject& o = s.world.createObject("Spinner");
    Rotate& r = o.addComponent<Rotate>();
    r.speed = 2;
    r.side = -1;
    s.run(60);
    // Speed 2 gives 20 degrees a second, and the side of -1 turns it the other way.
    EXPECT_NEAR(signedAngle(o.eulerAngles().z), -20, 0.1f);
    // Another 18 seconds at 20 degrees make exactly 360. The tolerance is wider because rounding
    // adds up over a thousand frames.
    s.run(60 * 18);
    EXPECT_NEAR(signedAngle(o.eulerAngles().z), -20, 0.5f) << "a whole turn later";
}

TEST(ImageStabler, KeepsItsObjectUprightUnderATurningParent) {
    Scene s;
    engine::GameObject& parent = s.world.createObject("Wheel");
    parent.addComponent<Rotate>().speed = 9;
    engine::GameObject& label = s.world.createObject("Label", &parent);
    label.setLocalPosition({2, 0, 0});
    label.addComponent<ImageStabler>();
    s.run(30);
    EXPECT_NE(parent.eulerAngles().z, 0);
    const engine::Vec3 e = label.eulerAngles();
    EXPECT_NEAR(signedAngle(e.z), 0, 1e-3f);
    // The label sits 2 units out along the parent's x axis, so its height is 2 times the sine of
    // the parent's angle. Only its own rotation is cancelled, not its orbit.
    EXPECT_NEAR(label.position().y, 2 * std::sin(parent.eulerAngles().z * engine::kDegToRad), 1e-3f)
        << "it still goes round with its parent";
}

// A camera at the origin showing 20 units above and below on the 1280 by 720 screen, a figure
// at x = 0 and an interface element at the screen's centre.
struct Chase : Scene {
    // These references are filled in declaration order, so the canvas has to come before the spot
    // that is created as its child.
    engine::GameObject& cameraObject = world.createObject("Camera");
    engine::GameObject& figure = world.createObject("Figure");
    engine::GameObject& canvas = world.createObject("Canvas");
    engine::GameObject& spot = world.createObject("FigureSpot", &canvas);
    UIPlayerChaser* chaser = nullptr;

    Chase() {
        cameraObject.setPosition({0, 0, -10});
        cameraObject.addComponent<engine::Camera>().orthographicSize = 20;
        // The figure begins ten units left of the element, which gives it a distance to glide. Its
        // y and z are values the chaser has to leave alone.
        figure.setPosition({-10, -18, 0.5f});
        canvas.addComponent<engine::Canvas>();
        spot.addComponent<engine::UiRect>();
        chaser = &spot.addComponent<UIPlayerChaser>();
        // Both links are set before the first step, so the chaser has its figure and camera from
        // its first frame.
        chaser->player = &figure;
        chaser->cam = cameraObject.getComponent<engine::Camera>();
    }
};

TEST(UIPlayerChaser, TheFigureGlidesUnderItsElementKeepingItsHeightAndDepth) {
    Chase c;
    EXPECT_EQ(UIPlayerChaser::instance.get(), c.chaser);
    float last = c.figure.position().x;
    for (int frame = 0; frame < 120; ++frame) {
        c.run(1);
        const float x = c.figure.position().x;
        ASSERT_GE(x, last) << "it never turns back, frame " << frame;
        ASSERT_LE(x, 0.0f) << "nor overshoots";
        last = x;
    }
    EXPECT_NEAR(c.figure.position().x, 0, 0.01f);
    EXPECT_EQ(c.figure.position().y, -18);
    EXPECT_EQ(c.figure.position().z, 0.5f);
}

TEST(UIPlayerChaser, AnOffsetOfFiveMovesTheFigureFiveUnitsRightSmoothly) {
    Chase c;
    // Lets the first glide settle, so that the step measured below comes from the new offset
    // alone.
    c.run(120);
    c.chaser->offset = 5;
    float last = c.figure.position().x;
    c.run(1);
    const float firstStep = c.figure.position().x - last;
    EXPECT_GT(firstStep, 0);
    EXPECT_LT(firstStep, 1.0f) << "no jump";
    for (int frame = 0; frame < 120; ++frame) {
        last = c.figure.position().x;
        c.run(1);
        ASSERT_GE(c.figure.position().x, last);
        ASSERT_LE(c.figure.position().x, 5.0f);
    }
    EXPECT_NEAR(c.figure.position().x, 5, 0.01f);
}

TEST(UIPlayerChaser, TheInstanceGoesWithItsObject) {
    Chase c;
    c.world.destroy(c.spot);
    // The destruction is given a frame to take effect before the static instance is read.
    c.run(1);
    EXPECT_EQ(UIPlayerChaser::instance.get(), nullptr);
}

}  // namespace
