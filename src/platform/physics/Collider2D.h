#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsMaterial2D.h"
#include "platform/physics/PlaneTransform.h"

class b2Body;
class b2Fixture;

namespace engine {

class PhysicsWorld;
class RigidBody2D;

// A shape in the physics plane that meets other colliders: solid, or a trigger that only reports
// contacts (see PhysicsWorld for when they are reported).
//
// It moves with the nearest RigidBody2D on its object or its parents; without one it stands on a
// static body of its own that follows its object when code moves it. Its shape is its outline,
// shifted by `offset` and carried through its object's position, rotation, scale and mirroring
// relative to that body, then covered by a convex polygon of at most 8 vertices (Box2D's limit):
// a concave outline fills in.
//
// The fields are read before each physics step: a change by code takes effect at the next step.
// A change of shape keeps the contacts that are going on; a change of isTrigger starts them
// afresh. Disabling the component or deactivating its object takes it out of physics at once.
class Collider2D : public Component {
public:
    Vec2 offset;  // units, in its object's local space
    bool isTrigger = false;
    // Its own surface; without one, its body's material, else the default one.
    std::optional<PhysicsMaterial2D> material;
    // Box2D's group index: colliders with the same negative group never meet, with the same
    // positive group always do; 0 is no group. From -32768 to 32767.
    int collisionGroup = 0;

    // The body it moves with: the nearest RigidBody2D on its object or its parents, or null.
    RigidBody2D* attachedRigidBody() const;
    // The colliders it overlaps as of the last physics step, whose contacts may not have been
    // reported yet; empty while it is out of physics. Valid until the next step.
    std::vector<Collider2D*> touching() const;
    // The same into `out` (emptied first), so that a caller asking every frame reuses its list.
    void touching(std::vector<Collider2D*>& out) const;

protected:
    // Its outline in its object's local units, before the offset. Fewer than three points that
    // span an area give no shape.
    virtual void outline(RecycledVector<Vec2>& points) const = 0;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class PhysicsWorld;
    friend class RigidBody2D;

    // The polygon handed to Box2D: its core in metres and the skin Box2D rounds it with, which
    // together make `solid`, the outline in the body's units. Its lists and the outlines below
    // take recycled blocks: each enemy brings colliders of its own, wave after wave.
    struct Shape {
        RecycledVector<Vec2> core;
        float skin = 0;
        RecycledVector<Vec2> solid;
    };
    struct Surface {
        PhysicsMaterial2D material;
        int group = 0;
        friend bool operator==(const Surface&, const Surface&) = default;
    };

    void sync();
    bool rebuildShape(const physics::PlaneTransform& toBody);
    // The same, taken from the physics world's shapes when one was built from the same outline.
    bool cachedShape(const physics::PlaneTransform& toBody);
    Surface wantedSurface(const RigidBody2D* host) const;
    void createFixture(b2Body& body);
    void destroyFixture();
    void destroyOwnBody();
    void detach();
    // Box2D destroyed the fixture along with its body.
    void fixtureGone();
    void massChanged() const;

    PhysicsWorld* physics_ = nullptr;
    b2Fixture* fixture_ = nullptr;
    std::uintptr_t key_ = 0;
    b2Body* ownBody_ = nullptr;
    physics::Pose2D ownPose_;
    Ref<RigidBody2D> host_;
    bool listed_ = false;
    // What the shape was built from, and what came of it (empty: no usable shape).
    bool built_ = false;
    RecycledVector<Vec2> scratch_;  // this step's outline, kept to spare an allocation a step
    RecycledVector<Vec2> builtOutline_;
    Vec2 builtOffset_;
    physics::PlaneTransform builtTransform_;
    Shape shape_;
    // The shape built before that one, with what it was built from: a fighter that turns flips
    // its colliders between two transforms, and building a shape afresh each time costs a
    // dozen allocations a turn.
    bool earlierBuilt_ = false;
    RecycledVector<Vec2> earlierOutline_;
    Vec2 earlierOffset_;
    physics::PlaneTransform earlierTransform_;
    Shape earlierShape_;
    bool builtTrigger_ = false;
    Surface surface_;
    bool warned_ = false;
};

}  // namespace engine
