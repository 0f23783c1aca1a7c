#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/physics/OwnerTable.h"
#include "platform/physics/ShapeCache.h"

class b2World;
class b2Body;

namespace engine {

class World;
class RigidBody2D;
class Collider2D;
class HingeJoint2D;

// The 2D physics of one World, over Box2D: owned by the Engine (World::physics() reaches it) and
// stepped by the Engine's frame right after the clocks.
//
// Time: physics advances in fixed steps of kStepSeconds of game time, as many as the frame's game
// time pays for, so the time scale slows motion (a near-zero scale all but stops it) and the
// outcome does not depend on the frame rate. Without interpolation, a scale that is not a whole
// fraction makes some frames step and others not.
//
// Each step(): objects that code moved since the last step carry their bodies along; the steps
// run; then bodies write their positions and z rotations back to their objects; then the trigger
// contacts that began during those steps are reported (Component::onTriggerEnter) before the
// frame's per-object hooks. Nothing calls game code from inside Box2D.
//
// Contacts, and two Box2D rules that come with them:
//  - Box2D never lets two non-dynamic bodies meet: a trigger contact needs at least one dynamic
//    body, so a kinematic body passing a static trigger reports nothing. A fighter that code
//    moves should therefore be a dynamic body with gravity scale 0, not a kinematic one.
//  - Box2D moves a body at most 2 m per step; the unit scale (PhysicsUnits.h) puts that at
//    1200 units per second.
// A trigger contact is a collider meeting another where either one is a trigger; it is reported
// once when it begins, to the components of both colliders' objects, each naming the other
// collider, even if it also ended within the same frame. One whose collider is gone, disabled or
// on an inactive object by then is dropped. Colliders with the same negative collisionGroup never
// meet, which keeps the parts of one figure apart.
//
// Bodies never sleep: a sleeping body's contacts with triggers would go unnoticed, and the game
// has few enough bodies that waking them all costs nothing.
class PhysicsWorld {
public:
    static constexpr double kStepSeconds = 1.0 / 60.0;
    // Enough for the longest frame the clock lets through (Clock::kMaxFrameTime); time beyond it
    // is dropped rather than paid back over later frames.
    static constexpr int kMaxStepsPerFrame = 20;

    explicit PhysicsWorld(World& world);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Advances by `gameSeconds` of game time (the frame's scaled duration).
    void step(double gameSeconds);

    // World units per second squared; (0, -9.81) unless set. Bodies scale it by gravityScale.
    Vec2 gravity() const { return gravity_; }
    void setGravity(Vec2 unitsPerSecondSquared);

    // Fixed steps taken so far.
    std::uint64_t stepCount() const { return stepCount_; }

private:
    friend class RigidBody2D;
    friend class Collider2D;
    friend class HingeJoint2D;
    class Listener;

    b2World& box2d() { return *box2d_; }
    // A static body at the origin, for joints that hold a body to the world.
    b2Body& ground();
    // `steps`: how many steps this frame takes, over which moved kinematic bodies travel.
    void pushIn(int steps);
    void writeBack();
    void dispatchContacts();

    World& world_;
    std::unique_ptr<b2World> box2d_;
    std::unique_ptr<Listener> listener_;
    b2Body* ground_ = nullptr;
    Vec2 gravity_{0, -9.81f};
    double accumulator_ = 0;
    std::uint64_t stepCount_ = 0;
    // Every body made and not yet destroyed, in the order they were made.
    std::vector<Ref<RigidBody2D>> bodies_;
    // Colliders and joints that are enabled on active objects.
    std::vector<Ref<Collider2D>> colliders_;
    std::vector<Ref<HingeJoint2D>> joints_;
    physics::OwnerTable<Collider2D> fixtureOwners_;
    physics::OwnerTable<HingeJoint2D> jointOwners_;
    physics::ShapeCache shapes_;
    // Trigger contacts that began during this frame's steps.
    std::vector<std::pair<Ref<Collider2D>, Ref<Collider2D>>> began_;
    // Buffers of the frame's walks, kept so that a frame allocates nothing once they have grown.
    std::vector<std::pair<Ref<Collider2D>, Ref<Collider2D>>> dispatching_;
    std::vector<std::pair<HandleId, HandleId>> reported_;
    std::vector<RigidBody2D*> writeOrder_;
    std::vector<std::uint16_t> writeDepths_;
};

}  // namespace engine
