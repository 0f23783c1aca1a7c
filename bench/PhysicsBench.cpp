// A fight's worth of physics through the engine against Box2D stepping the same bodies alone:
// the difference is what the engine's layer (moving transforms in and out, watching fields and
// shapes, reporting triggers) costs on top of the solver.
//
//   ninja -C <build> bench_PhysicsBench && <build>/bench/bench_PhysicsBench

#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/HingeJoint2D.h"
#include "platform/physics/PhysicsUnits.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody2D.h"
#include "support/MedianReporter.h"

namespace {

using engine::BodyType2D;
using engine::GameObject;
using engine::Vec2;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kFighters = 2;
constexpr int kLimbs = 8;
constexpr int kWeapons = 10;
constexpr int kCapeSegments = 4;

// Two fighters of eight limbs and a fist trigger each, running back and forth; weapons bouncing
// on the floor; a cape of hinged segments behind each fighter.
struct FightScene {
    // Held by pointer so that returning the scene by value doesn't move the engine itself; the
    // bodies in the list below belong to its world and are valid only while it lives.
    std::unique_ptr<engine::Engine> engine =
        std::make_unique<engine::Engine>(engine::EngineSettings{});
    std::vector<engine::RigidBody2D*> fighters;
};

FightScene fightScene() {
    FightScene scene;
    engine::World& w = scene.engine->world();
    GameObject& floor = w.createObject("floor");
    // Half the floor's height of 1 below zero, which puts its top surface at y = 0.
    floor.setLocalPosition(Vec2{0, -0.5f});
    floor.addComponent<engine::BoxCollider2D>().size = {40, 1};
    for (int f = 0; f < kFighters; ++f) {
        GameObject& fighter = w.createObject("fighter");
        // The fighters start at x = -2 and x = 2 and, by the velocities set below, run towards
        // each other.
        fighter.setLocalPosition(Vec2{static_cast<float>(f * 4 - 2), 2});
        auto& body = fighter.addComponent<engine::RigidBody2D>();
        body.gravityScale = 0;
        body.freezeRotation = true;
        body.setVelocity({f ? -10.0f : 10.0f, 0});
        scene.fighters.push_back(&body);
        for (int l = 0; l < kLimbs; ++l) {
            GameObject& limb = w.createObject("limb", &fighter);
            // The limbs stand in two columns 0.2 apart, rising by 0.3, their own height: limb 0 is
            // at (0, -1), limb 3 at (0.2, -0.1), limb 7 at (0.2, 1.1). They get no body of their
            // own; the Box2D version likewise puts them all on the fighter's body.
            limb.setLocalPosition(
                Vec2{0.2f * static_cast<float>(l % 2), 0.3f * static_cast<float>(l) - 1});
            auto& c = limb.addComponent<engine::BoxCollider2D>();
            c.size = {0.3f, 0.3f};
            // Group -1 for the first fighter and -2 for the second: in Box2D, shapes that share a
            // negative group don't collide, while shapes from different groups still can.
            c.collisionGroup = -1 - f;
        }
        GameObject& fist = w.createObject("fist", &fighter);
        fist.setLocalPosition(Vec2{0.8f, 0.5f});
        auto& hit = fist.addComponent<engine::BoxCollider2D>();
        hit.isTrigger = true;
        hit.collisionGroup = -1 - f;
        // Carries the chain along: the first segment hangs from the fighter, each later one from
        // the segment before it.
        engine::RigidBody2D* previous = &body;
        for (int s = 0; s < kCapeSegments; ++s) {
            GameObject& segment = w.createObject("cape");
            // Segments are created without a parent, so they are placed from the fighter's world
            // position. Their centres are at y = 1.5, 1.1, 0.7 and 0.3, one segment height apart,
            // so they hang edge to edge.
            segment.setLocalPosition(
                Vec2{fighter.position().x - 0.5f, 1.5f - 0.4f * static_cast<float>(s)});
            auto& b = segment.addComponent<engine::RigidBody2D>();
            b.mass = 0.1f;
            segment.addComponent<engine::BoxCollider2D>().size = {0.2f, 0.4f};
            auto& hinge = segment.addComponent<engine::HingeJoint2D>();
            hinge.connectedBody = previous;
            hinge.autoConfigureConnectedAnchor = true;
            // The middle of the segment's top edge. For the second segment that is 1.1 + 0.2 =
            // 1.3, which is also the bottom edge of the first (1.5 - 0.2), so the joint starts
            // with no gap to close.
            hinge.anchor = {0, 0.2f};
            hinge.useMotor = true;
            hinge.motorSpeed = 30;
            hinge.maxMotorTorque = 5;
            previous = &b;
        }
    }
    for (int i = 0; i < kWeapons; ++i) {
        GameObject& weapon = w.createObject("weapon");
        weapon.setLocalPosition(Vec2{static_cast<float>(i) - 5, 3});
        weapon.addComponent<engine::RigidBody2D>().gravityScale = 3;
        auto& c = weapon.addComponent<engine::BoxCollider2D>();
        c.size = {0.6f, 0.2f};
        c.material = engine::PhysicsMaterial2D{0.4f, 0.6f};
    }
    return scene;
}

// Turns the fighters round at the edges, as their game code would.
void steer(const std::vector<engine::RigidBody2D*>& fighters) {
    // The sign test matters as much as the position: a fighter still beyond the edge but already
    // heading back is left alone. At x = 6.1 with v = 10 it is turned to -10; if the next step
    // still finds it past 6, it isn't turned again.
    for (engine::RigidBody2D* b : fighters) {
        const float x = b->gameObject().position().x;
        const float v = b->velocity().x;
        if ((x > 6 && v > 0) || (x < -6 && v < 0)) b->setVelocity({-v, 0});
    }
}

// The physics phase of a frame alone: the rest of the frame (hooks, drawing) is not physics.
void BM_PhysicsStep(benchmark::State& state) {
    FightScene scene = fightScene();
    engine::PhysicsWorld& physics = scene.engine->world().physics();
    // One simulated second outside the timing, to get past the initial fall and first contacts;
    // the Box2D version does the same, so both start timing from a similar state.
    for (int i = 0; i < 60; ++i) {
        physics.step(kFrame);
    }
    for (auto _ : state) {
        // Timed along with the step, as the matching loop over the fighters is on the Box2D side.
        steer(scene.fighters);
        physics.step(kFrame);
    }
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();

// The same bodies, shapes and joints made directly in Box2D and stepped once a frame.
void BM_Box2DAlone(benchmark::State& state) {
    using engine::physics::toMetres;
    // The scene is written in the engine's units, and whatever goes into Box2D directly is
    // converted to metres first, gravity included.
    b2World world(b2Vec2(0, toMetres(-9.81f)));
    // Bodies at rest would otherwise fall asleep and drop out of the solver's work, making the
    // baseline cheaper as the run goes on.
    world.SetAllowSleeping(false);
    // SetAsBox takes half extents, hence the division by 2. CreateFixture copies the shape, so the
    // local one may go out of scope afterwards.
    const auto box = [&](b2Body* b, Vec2 size, Vec2 at, bool sensor, int group) {
        b2PolygonShape p;
        p.SetAsBox(toMetres(size.x / 2), toMetres(size.y / 2), toMetres(at), 0);
        b2FixtureDef d;
        d.shape = &p;
        d.density = 1;
        d.isSensor = sensor;
        d.filter.groupIndex = static_cast<int16>(group);
        b->CreateFixture(&d);
    };
    const auto make = [&](b2BodyType type, Vec2 at) {
        b2BodyDef d;
        d.type = type;
        d.position = toMetres(at);
        return world.CreateBody(&d);
    };
    box(make(b2_staticBody, {0, -0.5f}), {40, 1}, {0, 0}, false, 0);
    std::vector<b2Body*> fighters;
    for (int f = 0; f < kFighters; ++f) {
        b2Body* b = make(b2_dynamicBody, {static_cast<float>(f * 4 - 2), 2});
        b->SetGravityScale(0);
        b->SetFixedRotation(true);
        b->SetLinearVelocity(toMetres(Vec2{f ? -10.0f : 10.0f, 0}));
        for (int l = 0; l < kLimbs; ++l) {
            box(b, {0.3f, 0.3f},
                {0.2f * static_cast<float>(l % 2), 0.3f * static_cast<float>(l) - 1}, false,
                -1 - f);
        }
        // The fist trigger. The engine's scene leaves its collider at the default size, so this 1
        // by 1 has to follow if that default changes.
        box(b, {1, 1}, {0.8f, 0.5f}, true, -1 - f);
        fighters.push_back(b);
        b2Body* previous = b;
        for (int s = 0; s < kCapeSegments; ++s) {
            const Vec2 at{static_cast<float>(f * 4 - 2) - 0.5f,
                          1.5f - 0.4f * static_cast<float>(s)};
            b2Body* seg = make(b2_dynamicBody, at);
            box(seg, {0.2f, 0.4f}, {0, 0}, false, 0);
            b2RevoluteJointDef j;
            // Takes one world point and works out both local anchors from where the bodies stand
            // now, so both must already be in place. For the first fighter's first segment the
            // point is (-2.5, 1.7).
            j.Initialize(seg, previous, toMetres(at + Vec2{0, 0.2f}));
            j.enableMotor = true;
            // Box2D wants radians per second, while the engine's hinge is given 30 in degrees.
            j.motorSpeed = 30 * engine::kDegToRad;
            // Torque holds length squared, so it is scaled by the square of the unit factor and
            // not by the factor itself.
            j.maxMotorTorque = engine::physics::squaredToMetres(5);
            world.CreateJoint(&j);
            previous = seg;
        }
    }
    for (int i = 0; i < kWeapons; ++i) {
        b2Body* b = make(b2_dynamicBody, {static_cast<float>(i) - 5, 3});
        b->SetGravityScale(3);
        box(b, {0.6f, 0.2f}, {0, 0}, false, 0);
    }
    for (int i = 0; i < 60; ++i) {
        // 8 velocity and 3 position iterations, the same here as in the timed loop; changing them
        // changes the cost of the baseline.
        world.Step(static_cast<float>(kFrame), 8, 3);
    }
    for (auto _ : state) {
        for (b2Body* b : fighters) {
            // Converted back to engine units so that the limits of 6 mean the same as in steer.
            // The velocity can stay in metres, since only its sign is tested and it is put back
            // negated.
            const float x = b->GetPosition().x / engine::physics::kMetresPerUnit;
            const float v = b->GetLinearVelocity().x;
            if ((x > 6 && v > 0) || (x < -6 && v < 0)) b->SetLinearVelocity(b2Vec2(-v, 0));
        }
        world.Step(static_cast<float>(kFrame), 8, 3);
    }
}
BENCHMARK(BM_Box2DAlone)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();

}  // namespace

int main(int argc, char** argv) {
    benchsupport::MedianReporter reporter;
    return benchsupport::runBenchmarks(argc, argv, reporter, [&] {
        // Looked up by the names of the registered functions. With either benchmark left out of
        // the run there is no ratio to give, and the negative median ends the summary early.
        const double engine = reporter.median("BM_PhysicsStep");
        const double alone = reporter.median("BM_Box2DAlone");
        if (engine < 0 || alone < 0) return;
        std::printf(
            "\nA fight's physics step: through the engine %.1f us, Box2D alone %.1f us "
            "(baseline), ratio %.2f\n",
            engine, alone, engine / alone);
    });
}
