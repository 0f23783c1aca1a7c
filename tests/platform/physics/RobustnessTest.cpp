/*
 * Feeds the physics world broken, extreme and badly timed input and checks that it survives with
 * finite positions. All cases sit in one table: build sets the scene once a fresh world has its
 * floor, everyFrame, where given, interferes before each of 30 frames, and afterwards the objects
 * are walked from the scene roots down. A case passes by getting through its frames without an
 * abort and with finite places, so a new one needs no expected values of its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "PhysicsTest.h"
#include "platform/core/World.h"
#include "platform/physics/HingeJoint2D.h"
#include "platform/physics/PolygonCollider2D.h"

using engine::BodyType2D;
using engine::GameObject;
using engine::HingeJoint2D;
using engine::PolygonCollider2D;
using engine::RigidBody2D;
using engine::Vec2;
using physicstest::PhysicsTest;

namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// On meeting anything, destroys the other object at once and its own at the end of the frame.
class Wrecker : public engine::Component {
protected:
    // Removes objects in both ways from inside a contact callback. The other object is gone before
    // the call returns, so whoever delivers contacts can't touch it afterwards, while its own
    // object has to outlast the call that is running on it.
    void onTriggerEnter(engine::Component& other) override {
        world().destroyImmediate(other.gameObject());
        world().destroy(gameObject());
    }
};

// Goes down into the children as well, since a bad position of a parent spreads to whatever hangs
// from it. Only x and y are checked, the plane the bodies move in.
void expectFinite(const GameObject& o) {
    const engine::Vec3 p = o.position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << o.name;
    for (std::size_t i = 0; i < o.childCount(); ++i)
        expectFinite(o.child(i));
}

// Box2D asserts on bad values and this build keeps its assertions: each case would abort the
// test program if anything slipped through.
TEST_F(PhysicsTest, NonsenseFromCodeOrContentNeverBreaksTheWorld) {
    struct Case {
        const char* what;
        std::function<void()> build;
        std::function<void(int frame)> everyFrame;
    };
    // The return type is spelled out because the lambda would otherwise deduce GameObject and
    // return by value instead of referring to the object in the world.
    const auto falling = [this](const char* name) -> GameObject& {
        GameObject& o = object(name, {0, 2});
        body(o, BodyType2D::Dynamic, 1);
        return o;
    };
    const auto polygon = [&](std::vector<Vec2> points) {
        falling("p").addComponent<PolygonCollider2D>().points = std::move(points);
    };
    // The functions below capture falling and polygon by reference, so they can be called only
    // while both are still in scope.
    const Case cases[] = {
        {"a box of no size",
         [&] {
             box(falling("b"), {0, 0});
         },
         {}},
        {"a box of NaN size",
         [&] {
             box(falling("b"), {kNan, 1});
         },
         {}},
        {"an enormous box",
         [&] {
             // Each side is a valid float, but their product of 1e60 is beyond the float range of
             // about 3.4e38, so an area computed in float becomes infinite.
             box(falling("b"), {1e30f, 1e30f});
         },
         {}},
        {"a hairline box",
         [&] {
             box(falling("b"), {5, 1e-4f});
         },
         {}},
        {"a flat polygon",
         [&] {
             // All three points lie on one line, so the outline has length but no area.
             polygon({{0, 0}, {1, 0}, {2, 0}});
         },
         {}},
        {"a polygon of one point",
         [&] {
             polygon({{1, 1}});
         },
         {}},
        {"a polygon with NaN points",
         [&] {
             // Without the two bad points, (0, 0), (1, 0) and (0, 1) still form a proper triangle.
             polygon({{kNan, 0}, {0, 0}, {1, 0}, {0, kInf}, {0, 1}});
         },
         {}},
        {"a polygon of many points",
         [&] {
             // The fixed seed gives the same 500 points on each run with the same library, so a
             // failure can be repeated.
             std::mt19937 random(7);
             std::uniform_real_distribution<float> d(-1, 1);
             std::vector<Vec2> points(500);
             for (Vec2& p : points)
                 p = {d(random), d(random)};
             polygon(points);
         },
         {}},
        {"nonsense body settings",
         [&] {
             GameObject& o = falling("b");
             box(o, {1, 1});
             auto& b = *o.getComponent<RigidBody2D>();
             b.mass = -1;
             b.gravityScale = kNan;
             b.linearDrag = -5;
             b.angularDrag = kInf;
         },
         {}},
        {"nonsense velocities and forces",
         [&] {
             box(falling("b"), {1, 1});
         },
         [&](int frame) {
             auto& b = *world().find("b")->getComponent<RigidBody2D>();
             // Over 30 frames each value comes round at least seven times. 1e30 passes a test for
             // finite numbers, yet its square overflows a float.
             const float bad[] = {kNan, kInf, -kInf, 1e30f};
             const float v = bad[frame % 4];
             b.setVelocity({v, v});
             b.setAngularVelocity(v);
             // Pairing a bad component with a good one covers vectors that are only half broken.
             b.addForce({v, 1});
             b.addForce({1, v}, engine::ForceMode2D::Impulse);
             b.addTorque(v);
         }},
        {"objects of zero and NaN scale and place",
         [&] {
             GameObject& flat = falling("flat");
             flat.setLocalScale({0, 0, 0});
             box(flat, {1, 1});
             GameObject& lost = falling("lost");
             box(lost, {1, 1});
             lost.setLocalPosition({kNan, 0, 0});
             // With no body to move it, this object stays at infinity, which is why the closing
             // check passes over it by name.
             GameObject& still = object("still", {kInf, 0});
             box(still, {1, 1});
         },
         {}},
        {"hinges with nothing sensible to hold",
         [&] {
             // Three kinds of hinge: one that ties a body to itself, one on an object without a
             // body, and one with bad anchors and motor values.
             GameObject& o = falling("b");
             box(o, {1, 1});
             auto& self = o.addComponent<HingeJoint2D>();
             self.connectedBody = o.getComponent<RigidBody2D>();
             GameObject& bare = object("bare", {3, 3});
             bare.addComponent<HingeJoint2D>();
             GameObject& odd = falling("odd");
             auto& h = odd.addComponent<HingeJoint2D>();
             h.anchor = {kNan, kInf};
             h.connectedAnchor = {kNan, 0};
             h.useMotor = true;
             h.motorSpeed = kNan;
             h.maxMotorTorque = -kInf;
         },
         {}},
        {"bodies, colliders and joints removed while in use",
         [&] {
             GameObject& base = object("base", {0, 0});
             auto& baseBody = body(base, BodyType2D::Static);
             GameObject& arm = falling("arm");
             // The collider sits on a child, so the gate destroys the hand while the arm with its
             // body and hinge can live on.
             box(object("hand", {0.5f, 0}, &arm), {1, 1});
             auto& hinge = arm.addComponent<HingeJoint2D>();
             hinge.connectedBody = &baseBody;
             GameObject& gate = object("gate", {0, 0});
             box(gate, {3, 3}, true);
             gate.addComponent<Wrecker>();
         },
         [&](int frame) {
             // The base has no collider, so the gate can't have removed it and the lookup finds
             // it. The arm's hinge still names the base's body when that goes, and two frames
             // later the arm loses its own body too.
             if (frame == 3) world().destroyImmediate(*world().find("base"));
             if (frame == 5) {
                 if (GameObject* arm = world().find("arm")) {
                     world().destroyImmediate(*arm->getComponent<RigidBody2D>());
                 }
             }
         }},
        {"a body that changes its type every frame",
         [&] {
             box(falling("b"), {1, 1});
         },
         [&](int frame) {
             auto& b = *world().find("b")->getComponent<RigidBody2D>();
             // The three settings repeat after 3, 2 and 5 frames, so the 30 frames go through each
             // combination once, a mass of zero among them.
             b.bodyType = static_cast<BodyType2D>(frame % 3);
             b.freezeRotation = frame % 2 == 0;
             b.mass = static_cast<float>(frame % 5);
         }},
        {"collision groups out of range",
         [&] {
             box(falling("b"), {1, 1}).collisionGroup = 1 << 30;
             box(object("c", {0, 0}), {1, 1}).collisionGroup = -(1 << 30);
         },
         {}},
        {"frames of no, negative, endless and NaN length",
         [&] {
             box(falling("b"), {1, 1});
         },
         [&](int frame) {
             // These go straight to the physics world, with an ordinary frame after each. Taken in
             // full, 1e12 seconds would be 6e13 steps of 1/60 second and the test would never end,
             // so the work of one call has to be bounded.
             const double lengths[] = {0, -1, 1e12, std::nan("")};
             physics().step(lengths[frame % 4]);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startOver();
        box(object("floor", {0, -0.5f}), {20, 1});
        c.build();
        for (int frame = 0; frame < 30; ++frame) {
            // Calling an empty std::function throws, so cases without a per-frame part are skipped
            // here.
            if (c.everyFrame) c.everyFrame(frame);
            run(1.0 / 60);
        }
        for (engine::Scene* scene : world().scenes()) {
            for (const auto& root : scene->roots) {
                if (root->name != "still") expectFinite(*root);
            }
        }
    }
}

}  // namespace
