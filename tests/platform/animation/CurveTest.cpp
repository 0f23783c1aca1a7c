/*
 * Plays one clip on a small tree of objects and checks what its curves write: flags, single
 * channels, whole vectors and children reached by path. It also covers what happens when an
 * animated child is destroyed and another of the same name takes its place. The animator sits on
 * the root, so it can switch a child off and on again.
 */
#include "AnimationTest.h"

using engine::Animator;
using engine::GameObject;

namespace animationtest {
namespace {

class Curves : public AnimationTest {
protected:
    void SetUp() override {
        // The clip lasts one second, so a time in seconds is also the fraction played: at 0.4 the
        // angle is 0.4 x 90 = 36 and the position's y is 0.4 x -2 = -0.8.
        write("Animations/Open.json", R"({
          "length": 1,
          "curves": [
            {"component": "TestDoor", "property": "isOpen",
             "keys": [{"time": 0, "value": false}, {"time": 0.5, "value": true}]},
            {"component": "TestDoor", "property": "tint.a",
             "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]},
            {"path": "Frame/Light", "property": "active",
             "keys": [{"time": 0, "value": false}, {"time": 0.5, "value": true}]},
            {"path": "Frame/Light", "property": "scale",
             "keys": [{"time": 0, "value": 1}, {"time": 1, "value": 2}]},
            {"property": "rotation", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 90}]},
            {"path": "Frame", "property": "position",
             "keys": [{"time": 0, "value": [0, 0]}, {"time": 1, "value": [4, -2]}]}
          ]
        })");
        write("Animations/Door.controller.json", R"({
          "states": [ {"name": "open", "clip": "Animations/Open"}, {"name": "shut"} ]
        })");
    }
};

TEST_F(Curves, FlagsStepNumbersBlendAndUnanimatedPartsStay) {
    GameObject& o = world().createObject("Door");
    auto& door = o.addComponent<TestDoor>();
    // Alpha starts at 1 and the colours at values no curve has, so a curve that wrote the whole
    // tint would show.
    door.tint = {0.2f, 0.3f, 0.4f, 1};
    GameObject& frame = world().createObject("Frame", &o);
    frame.setLocalPosition({0, 0, 7});
    GameObject& light = world().createObject("Light", &frame);
    animate(o, "Animations/Door");

    run(0.4);
    EXPECT_FALSE(door.isOpen);
    EXPECT_FALSE(light.activeSelf());
    EXPECT_NEAR(door.tint.a, 0.4f, 1e-4f);
    EXPECT_EQ(door.tint.r, 0.2f) << "only the alpha is animated";
    EXPECT_NEAR(o.localEulerAngles().z, 36, 1e-3f) << "a number turns about z";
    EXPECT_NEAR(light.localScale().y, 1.4f, 1e-4f);
    EXPECT_NEAR(light.localScale().z, 1.4f, 1e-4f) << "a number scales evenly";
    EXPECT_NEAR(frame.localPosition().y, -0.8f, 1e-4f);
    EXPECT_EQ(frame.localPosition().z, 7) << "[x, y] leaves z alone";

    run(0.2);
    EXPECT_TRUE(door.isOpen);
    EXPECT_TRUE(light.activeSelf());
    EXPECT_NEAR(door.tint.a, 0.6f, 1e-4f);
}

TEST_F(Curves, AGoneTargetIsFoundAgainWhenReplaced) {
    GameObject& o = world().createObject("Door");
    o.addComponent<TestDoor>();
    GameObject* frame = &world().createObject("Frame", &o);
    Animator& a = animate(o, "Animations/Door");
    run(0.25);
    EXPECT_NEAR(frame->localPosition().x, 1, 1e-4f);

    // Swapped within one frame: the old one goes at its end.
    world().destroy(*frame);
    // For the rest of this frame two children are called "Frame", and the animator must end up on
    // the new one.
    frame = &world().createObject("Frame", &o);
    run(0.25);
    EXPECT_NEAR(frame->localPosition().x, 2, 1e-4f);

    // Gone for a while: looked for again once the animator changes state.
    world().destroyImmediate(*frame);
    run(0.1);
    frame = &world().createObject("Frame", &o);
    run(0.1);
    // The animator gave up on the path while nothing was there. Had it found the new child, x
    // would be about 4 x 0.7 = 2.8.
    EXPECT_EQ(frame->localPosition().x, 0);
    // Playing the state that already plays counts as a change, and starting half way gives x = 4 x
    // 0.5 = 2.
    a.play("open", 0.5f);
    run(0.001);
    EXPECT_NEAR(frame->localPosition().x, 2, 1e-2f);
}

}  // namespace
}  // namespace animationtest
