#pragma once

#include <cstdint>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/physics/PhysicsMaterial2D.h"
#include "platform/physics/PlaneTransform.h"

class b2Body;

namespace engine {

class PhysicsWorld;

enum class BodyType2D : std::uint8_t {
    Dynamic,    // moved by its velocity, forces, gravity and contacts
    Kinematic,  // moved by its velocity or by code only; meets dynamic bodies only
    Static,     // stays where code puts it; meets dynamic bodies only
};

// Authored as "dynamic", "kinematic" or "static".
template <>
struct FieldKind<BodyType2D> {
    static void load(BodyType2D& value, const nlohmann::json& json, LoadContext& context);
};

enum class ForceMode2D : std::uint8_t {
    Force,    // acts during the next physics step (1/60 s of game time)
    Impulse,  // changes the velocity at once
};

// Puts its object under 2D physics. The Box2D body is made when the component is created, takes
// part while the component is enabled on an active object, and goes when the component does.
// The colliders of its object and of descendants without a nearer body move with it; a body
// without colliders still moves but meets nothing.
//
// Code that moves the object moves the body with it at the next step; otherwise the body leads,
// writing its position and z rotation back to the object after every frame's steps. A kinematic
// body whose object was moved (by code, or by a parent it hangs from) travels there by velocity
// over the frame's steps, so that the bodies hinged to it are pulled along rather than left
// behind by a jump; a move too far or a turn too sharp for that is a jump.
//
// The fields are read before each physics step: a change by code takes effect at the next step.
// Velocities and forces are in world units (see PhysicsUnits.h for Box2D's side).
class RigidBody2D : public Component {
public:
    BodyType2D bodyType = BodyType2D::Dynamic;
    // The body's whole mass, whatever the size of its colliders; their shapes set only how it is
    // spread (the centre of mass and the inertia). Trigger colliders weigh nothing.
    float mass = 1;
    float gravityScale = 1;
    // Box2D's damping, per second: each step scales the velocity by 1 / (1 + drag / 60).
    float linearDrag = 0;
    float angularDrag = 0.05f;
    bool freezeRotation = false;
    // For its colliders that have no material of their own.
    std::optional<PhysicsMaterial2D> material;

    // Units per second. Kept for the body when set before it exists.
    Vec2 velocity() const;
    void setVelocity(Vec2 unitsPerSecond);
    // Degrees per second, counter-clockwise.
    float angularVelocity() const;
    void setAngularVelocity(float degreesPerSecond);
    // At the centre of mass, in mass x units per second squared (an impulse: mass x units per
    // second). Dynamic bodies that take part only; others ignore it.
    void addForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    // Counter-clockwise, in mass x units squared per second squared (an impulse: per second).
    void addTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class PhysicsWorld;
    friend class Collider2D;
    friend class HingeJoint2D;

    // The fields as last handed to Box2D.
    struct Settings {
        BodyType2D type = BodyType2D::Dynamic;
        float gravityScale = 1, linearDrag = 0, angularDrag = 0, mass = 1;
        bool freezeRotation = false;
        friend bool operator==(const Settings&, const Settings&) = default;
    };
    Settings wanted() const;
    void apply(const Settings& s);
    void place(const physics::Pose2D& pose);
    void pushIn(int steps);
    void carry(const physics::Pose2D& pose, int steps);
    void applyMass();
    void writeBack();

    PhysicsWorld* physics_ = nullptr;
    b2Body* body_ = nullptr;
    Settings applied_;
    // The object's pose when the body was last placed or wrote back, and the body's own pose
    // (metres, radians) then: a difference means code moved the object, or the body moved.
    physics::Pose2D objectPose_;
    physics::Pose2D bodyPose_;
    bool massDirty_ = false;
    Vec2 pendingVelocity_;
    // A kinematic body on its way to where its object was moved: its own velocities, given back
    // after the steps, and the pose it lands on.
    bool carried_ = false;
    physics::Pose2D carriedTo_;
    Vec2 ownVelocity_;  // metres per second, as Box2D keeps it
    float ownAngularVelocity_ = 0;
    float pendingAngularVelocity_ = 0;
};

}  // namespace engine
