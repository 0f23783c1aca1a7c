/*
 * Drives bodies through the engine's own frames and compares the outcome with mechanics worked out
 * by hand: speed, gravity, time scale, mass and inertia, turning, resting on a floor and bouncing.
 * Each test places objects with the fixture's helpers, sets values on the body, runs frames of
 * 1/60 second and then reads the object's position or the body's velocity. Tests that loop over
 * several cases call startOver before each one, which replaces the whole world, so references to
 * objects and components of the previous case must not be used after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "PhysicsTest.h"
#include "platform/core/World.h"
#include "platform/physics/PolygonCollider2D.h"

using engine::BodyType2D;
using engine::GameObject;
using engine::PhysicsMaterial2D;
using engine::Vec2;
using physicstest::PhysicsTest;
using physicstest::turnOf;

namespace {

// After n steps of dt from rest under constant acceleration a, Box2D's integrator has covered
// a * dt^2 * n(n+1)/2: one second of 60 steps is a * 0.50833.
constexpr float kOneSecondCover = 61.0f / 120.0f;

TEST_F(PhysicsTest, SpeedsAreWorldUnitsPerSecondWithNoClamp) {
    for (const float speed : {100.0f, 500.0f, 1000.0f}) {
        // At 1000 units per second a single step covers 1000 / 60 = 16.7 units, so a limit on
        // speed or on travel per step would leave the object short. The tolerance grows with the
        // speed, to 0.1 at 1000, because float rounding does too.
        SCOPED_TRACE(speed);
        startOver();
        GameObject& o = object("o", {0, 0});
        body(o).setVelocity({speed, 0});
        box(o, {1, 1});
        run(1.0);
        EXPECT_NEAR(o.position().x, speed, speed * 1e-4f);
        EXPECT_NEAR(o.position().y, 0, 1e-4);
    }
}

TEST_F(PhysicsTest, GravityIsUnitsPerSecondSquaredTimesTheBodysScale) {
    struct Case {
        std::optional<Vec2> gravity;  // none: the default
        float scale;
        Vec2 acceleration;
    };
    const Case cases[] = {
        {std::nullopt, 15, {0, -9.81f * 15}},  // past 120 units per second within the second
        {Vec2{0, -20}, 1, {0, -20}},
        {Vec2{5, 0}, 2, {10, 0}},
        {std::nullopt, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        startOver();
        // Cases without a value keep the fresh world's own gravity, which is how the default of
        // -9.81 gets checked.
        if (c.gravity) physics().setGravity(*c.gravity);
        GameObject& o = object("o", {0, 0});
        auto& b = body(o, BodyType2D::Dynamic, c.scale);
        box(o, {1, 1});
        run(1.0);
        // With the default gravity and a scale of 15 the body ends at -147.15 units per second and
        // at -147.15 * 0.50833 = -74.8, not at the -73.6 of the exact half a t squared.
        const Vec2 v = b.velocity(), p = o.position().xy();
        EXPECT_NEAR(v.x, c.acceleration.x, 0.01f);
        EXPECT_NEAR(v.y, c.acceleration.y, 0.01f);
        EXPECT_NEAR(p.x, c.acceleration.x * kOneSecondCover, 0.01f);
        EXPECT_NEAR(p.y, c.acceleration.y * kOneSecondCover, 0.01f);
    }
}

TEST_F(PhysicsTest, TheTimeScaleSlowsMotionAndNearZeroAlmostStopsIt) {
    for (const float scale : {1.0f, 0.6f, 0.0001f}) {
        SCOPED_TRACE(scale);
        startOver();
        world().clock().setTimeScale(scale);
        GameObject& o = object("o", {0, 0});
        body(o).setVelocity({10, 0});
        box(o, {1, 1});
        run(1.0);  // one real second
        // The slowed clock may be up to a step ahead or behind: at scale 0.6 the goal is 6, give
        // or take 10 / 60 = 0.167.
        EXPECT_NEAR(o.position().x, 10 * scale, 10.0f / 60 + 1e-3f) << "within one step";
    }
}

TEST_F(PhysicsTest, MassIsTheFieldAndInertiaFollowsTheSolidShapes) {
    struct Case {
        const char* what;
        Vec2 size;
        float mass;
        bool freeze;
        bool bigTrigger;
        float speed;  // after a second of a force of 10
        float spin;   // degrees per second after a second of a torque of 1
    };
    const float deg = 180.0f / 3.14159265f;
    const Case cases[] = {
        // A box's inertia is m(w^2 + h^2)/12.
        {"unit box", {1, 1}, 1, false, false, 10, 6 * deg},
        {"big box, same mass", {3, 3}, 1, false, false, 10, 6.0f / 9 * deg},
        {"heavier", {2, 1}, 3, false, false, 10.0f / 3, 0.8f * deg},
        {"a trigger weighs nothing", {1, 1}, 2, false, true, 5, 3 * deg},
        {"frozen rotation", {1, 1}, 1, true, false, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startOver();
        GameObject& o = object("o", {0, 0});
        auto& b = body(o);
        b.mass = c.mass;
        // Drag would eat into the spin, and the expected values are worked out without it.
        b.angularDrag = 0;
        b.freezeRotation = c.freeze;
        box(o, c.size);
        // The trigger hangs off to one side, so counting it would change both the inertia and the
        // centre of mass and show up in the spin.
        if (c.bigTrigger) box(object("reach", {4, 0}, &o), {5, 5}, true);
        // Force and torque are given again before each frame so that they act for the whole
        // second. For the 2 x 1 box of mass 3 that makes 10 / 3 units per second and 1 / (3 * (4 +
        // 1) / 12) = 0.8 radians per second.
        for (int i = 0; i < 60; ++i) {
            b.addForce({10, 0});
            b.addTorque(1);
            run(1.0 / 60);
        }
        EXPECT_NEAR(b.velocity().x, c.speed, c.speed * 1e-3f);
        EXPECT_NEAR(b.angularVelocity(), c.spin, c.spin * 1e-3f + 1e-3f);
        // The fastest case turns 343.8 * 0.50833 = 174.8 degrees, just short of the 180 beyond
        // which turnOf changes sign.
        EXPECT_NEAR(turnOf(o), c.spin * kOneSecondCover, 0.05f) << "the object turned with it";

        // Scaling the impulse by the mass makes the gain 4 units per second in each case. No frame
        // runs before the check, so the velocity has to change within the call.
        b.addForce({c.mass * 4, 0}, engine::ForceMode2D::Impulse);
        EXPECT_NEAR(b.velocity().x, c.speed + 4, 1e-3f) << "an impulse acts at once";
    }
}

TEST_F(PhysicsTest, CodeMovesTheBodyAndTheBodyMovesAMirroredObjectKeepingTheMirror) {
    GameObject& o = object("runner", {0, 0});
    // Half a turn about y points the object's x axis to the left, which mirrors it in the plane
    // the body moves in.
    o.setLocalEulerAngles({0, 180, 0});
    auto& b = body(o);
    b.angularDrag = 0;
    b.setVelocity({10, 0});
    box(o, {1, 2});
    run(0.5);
    EXPECT_NEAR(o.position().x, 5, 1e-3);

    // The velocity of 10 is not set again: moving the object has to carry the body along and leave
    // its speed alone, so one more second leads from 0 to 10 at the new height.
    o.setPosition({0, 3, 0});
    b.setAngularVelocity(90);
    run(1.0);
    EXPECT_NEAR(o.position().x, 10, 1e-3);
    EXPECT_NEAR(o.position().y, 3, 1e-3);
    const engine::Vec3 up = o.rotation().rotate({0, 1, 0});
    EXPECT_NEAR(up.x, -1, 1e-3) << "a quarter turn counter-clockwise";
    EXPECT_NEAR(up.y, 0, 1e-3);
    // Mirrored, the x axis starts as (-1, 0), and a quarter turn counter-clockwise brings it to
    // (0, -1). If the body's angle replaced the whole rotation, it would read (0, 1).
    const engine::Vec3 forward = o.rotation().rotate({1, 0, 0});
    EXPECT_NEAR(forward.y, -1, 1e-3) << "still mirrored: its x axis turned the other way";
}

TEST_F(PhysicsTest, ABodyAddedAtRunTimeFallsAndRestsOnTheAuthoredOutline) {
    struct Floor {
        const char* what;
        engine::Vec3 scale;
        Vec2 boxSize;              // when a box
        std::vector<Vec2> points;  // when a polygon
    };
    // Placed at -0.5, each floor has its top at height 0. The scaled box measures 4 * 5 by 0.5 *
    // 2, the same 20 by 1 as the plain one.
    const Floor floors[] = {
        {"a box", {1, 1, 1}, {20, 1}, {}},
        {"a scaled box", {4, 0.5f, 1}, {5, 2}, {}},
        {"a polygon with points inside and along its edges",
         {1, 1, 1},
         {},
         {{-10, -0.5f},
          {0, -0.5f},
          {10, -0.5f},
          {10, 0.5f},
          {3, 0.5f},
          {-10, 0.5f},
          {0, 0},
          {-10, 0}}},
    };
    for (const Floor& f : floors) {
        SCOPED_TRACE(f.what);
        startOver();
        GameObject& floor = object("floor", {0, -0.5f});
        floor.setLocalScale(f.scale);
        if (f.points.empty()) {
            box(floor, f.boxSize);
        } else {
            floor.addComponent<engine::PolygonCollider2D>().points = f.points;
        }
        GameObject& weapon = object("weapon", {0, 3});
        box(weapon, {1, 1});
        run(0.3);
        EXPECT_FLOAT_EQ(weapon.position().y, 3) << "a collider alone stands still";

        // The body joins an object whose collider is already in the world, and that collider has
        // to start moving with it. At 147 units per second squared the drop of 2.5 takes under 0.2
        // seconds, which leaves most of the second to settle.
        weapon.addComponent<engine::RigidBody2D>().gravityScale = 15;
        run(1.0);
        // Box2D lets resting shapes overlap by its slop, half a hundredth of a metre.
        EXPECT_NEAR(weapon.position().y, 0.5f, 0.06f);
    }
}

TEST_F(PhysicsTest, ABouncyMaterialOnTheColliderOrItsBodyBouncesOffTheFloor) {
    enum class Where { Nowhere, Collider, Body };
    struct Case {
        Where where;
        float bounciness;
        bool rises;
    };
    const Case cases[] = {
        {Where::Nowhere, 0, false},
        {Where::Collider, 0.8f, true},
        {Where::Body, 0.8f, true},
        {Where::Collider, 0, false},
    };
    const PhysicsMaterial2D bouncy{0.4f, 0.8f};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.where));
        startOver();
        box(object("floor", {0, -0.5f}), {20, 1});
        GameObject& ball = object("ball", {0, 3});
        auto& b = body(ball, BodyType2D::Dynamic, 1);
        auto& shape = box(ball, {1, 1});
        PhysicsMaterial2D m = bouncy;
        m.bounciness = c.bounciness;
        if (c.where == Where::Collider) shape.material = m;
        if (c.where == Where::Body) b.material = m;
        // The rise is measured from the lowest point so far. Dropped 2.5 units with bounciness
        // 0.8, the ball should return to about 0.64 * 2.5 = 1.6 above it, well within the two
        // seconds.
        float lowest = 3, risen = 0;
        for (int i = 0; i < 120; ++i) {
            run(1.0 / 60);
            const float y = ball.position().y;
            if (y < lowest) lowest = y;
            risen = std::max(risen, y - lowest);
        }
        EXPECT_LT(lowest, 0.6f) << "it reached the floor";
        if (c.rises) {
            EXPECT_GT(risen, 1.0f);
        } else {
            EXPECT_LT(risen, 0.05f);
        }
    }
}

}  // namespace
