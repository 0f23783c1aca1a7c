#include <gtest/gtest.h>

#include "PhysicsTest.h"
#include "platform/core/World.h"
#include "platform/physics/HingeJoint2D.h"

using engine::BodyType2D;
using engine::GameObject;
using engine::HingeJoint2D;
using physicstest::PhysicsTest;
using physicstest::turnOf;

namespace {

// An arm two units long lies from the origin along +x, pinned at the origin. The motor runs at 90
// degrees a second for a second, then at -180 for half a second, which brings it back.
TEST_F(PhysicsTest, AHingeMotorTurnsTheConnectedBodyAndTakesANewSpeedAtRunTime) {
    struct Case {
        const char* what;
        bool heldToTheWorld;  // else pinned to a static base
        float quarterTurn;    // the arm's turn after the first second
    };
    const Case cases[] = {
        // The motor turns the connected body counter-clockwise relative to the joint's own.
        {"the arm connected to the base's hinge", false, 90},
        {"the arm's own hinge, held to the world", true, -90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startOver();
        GameObject& arm = object("arm", {1, 0});
        auto& armBody = body(arm);
        box(arm, {2, 0.2f});
        HingeJoint2D* hinge = nullptr;
        if (c.heldToTheWorld) {
            hinge = &arm.addComponent<HingeJoint2D>();
            hinge->anchor = {-1, 0};
            hinge->connectedAnchor = {0, 0};
        } else {
            GameObject& base = object("base", {0, 0});
            body(base, BodyType2D::Static);
            hinge = &base.addComponent<HingeJoint2D>();
            hinge->connectedBody = &armBody;
            hinge->connectedAnchor = {-1, 0};
        }
        hinge->useMotor = true;
        hinge->motorSpeed = 90;
        hinge->maxMotorTorque = 1000;

        run(1.0);
        EXPECT_NEAR(turnOf(arm), c.quarterTurn, 2);
        EXPECT_NEAR(arm.position().x, 0, 0.05f);
        EXPECT_NEAR(arm.position().y, c.quarterTurn > 0 ? 1 : -1, 0.05f);

        hinge->motorSpeed = -180;
        run(0.5);
        EXPECT_NEAR(turnOf(arm), 0, 2);
        EXPECT_NEAR(arm.position().x, 1, 0.05f);
        EXPECT_NEAR(arm.position().y, 0, 0.05f);
    }
}

TEST_F(PhysicsTest, AHingeKeepsItsBodiesWhereTheyStartWhenTheConnectedAnchorIsTakenFromThem) {
    GameObject& lamp = object("lamp", {3, -2});
    auto& lampBody = body(lamp, BodyType2D::Dynamic, 1);
    box(lamp, {0.5f, 0.5f});
    GameObject& hook = object("hook", {3, 0});
    body(hook, BodyType2D::Static);
    auto& hinge = hook.addComponent<HingeJoint2D>();
    hinge.connectedBody = &lampBody;
    hinge.autoConfigureConnectedAnchor = true;
    run(1.0);
    EXPECT_NEAR(hinge.connectedAnchor.x, 0, 1e-4);
    EXPECT_NEAR(hinge.connectedAnchor.y, 2, 1e-4);
    EXPECT_NEAR(lamp.position().x, 3, 0.01f) << "it hangs straight down from the hook";
    EXPECT_NEAR(lamp.position().y, -2, 0.02f);
}

// A kinematic hand that code slides along, as a parent carries it, with a weight hung from it:
// the hand travels there by velocity, yet lands exactly where its object is put each frame and
// keeps no velocity of its travel; a move too far for one frame is a jump.
TEST_F(PhysicsTest, AKinematicBodyMovedByCodeLandsWhereItIsPutAndKeepsItsOwnVelocity) {
    GameObject& hand = object("hand", {0, 0});
    auto& handBody = body(hand, BodyType2D::Kinematic);
    GameObject& weight = object("weight", {0, -2});
    body(weight, BodyType2D::Dynamic, 1);
    auto& hinge = weight.addComponent<HingeJoint2D>();
    hinge.connectedBody = &handBody;
    hinge.autoConfigureConnectedAnchor = true;
    run(0.1);
    for (int frame = 1; frame <= 30; ++frame) {
        hand.setPosition({1.5f * static_cast<float>(frame), 0, 0});
        run(1.0 / 60);
        const float reach = (weight.position().xy() - hand.position().xy()).length();
        ASSERT_NEAR(reach, 2.0f, 0.2f) << "frame " << frame;
        ASSERT_EQ(hand.position().x, 1.5f * static_cast<float>(frame));
    }
    EXPECT_EQ(handBody.velocity().x, 0) << "the carry lends the body no velocity of its own";
    EXPECT_GT(weight.position().x, 30) << "the weight came along";

    hand.setPosition({500, 0, 0});
    run(1.0 / 60);
    EXPECT_EQ(hand.position().x, 500) << "too far to travel in a frame: a jump";
}

// A rod hinged to the world at its left end falls under gravity; limits stop its turn.
TEST_F(PhysicsTest, AHingesLimitsStopTheTurnOfItsBodyEitherWay) {
    for (const float gravity : {-20.0f, 20.0f}) {
        SCOPED_TRACE(gravity < 0 ? "falling clockwise" : "rising counter-clockwise");
        startOver();
        physics().setGravity({0, gravity});
        GameObject& rod = object("rod", {1, 0});
        body(rod, BodyType2D::Dynamic, 1);
        box(rod, {2, 0.2f});
        auto& hinge = rod.addComponent<HingeJoint2D>();
        hinge.anchor = {-1, 0};
        hinge.autoConfigureConnectedAnchor = true;
        hinge.useLimits = true;
        hinge.lowerAngle = -30;
        hinge.upperAngle = 40;
        run(2);
        EXPECT_NEAR(turnOf(rod), gravity < 0 ? -30 : 40, 2);
    }
}

}  // namespace
