/*
 * Keeps one Box2D revolute joint in step with the component's fields. Enabling only enlists the
 * hinge with the physics world; sync() then builds the joint, or drops it while a body is missing.
 * It compares the fields with two snapshots of what the joint was last given: a change in bodies
 * or anchors rebuilds the joint, while a change in motor or limits is applied to the live one.
 */
#include "platform/physics/HingeJoint2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_revolute_joint.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/log/Warn.h"
#include "platform/physics/PhysicsUnits.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PlaneTransform.h"
#include "platform/physics/RigidBody2D.h"

namespace engine {

namespace {
bool finite(b2Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
}  // namespace

void HingeJoint2D::onEnable() {
    physics_ = &world().physics();
    // The joint is made at the next step, once both bodies exist.
    if (!listed_) {
        physics_->joints_.emplace_back(this);
        listed_ = true;
    }
}

void HingeJoint2D::onDisable() {
    destroyJoint();
    if (listed_) {
        std::erase(physics_->joints_, Ref<HingeJoint2D>(this));
        listed_ = false;
    }
}

// Harmless after an earlier disable, or if the hinge was never enabled: joint_ is null and listed_
// false, so physics_ is not touched.
void HingeJoint2D::onDestroy() {
    onDisable();
}

void HingeJoint2D::destroyJoint() {
    if (!joint_) return;
    // The key goes first, while key_ still holds it; jointGone() clears it last.
    physics_->jointOwners_.remove(key_);
    physics_->box2d().DestroyJoint(joint_);
    jointGone();
}

// Only forgets the joint, calling neither Box2D nor jointOwners_, so it also suits a joint Box2D
// has already freed.
void HingeJoint2D::jointGone() {
    joint_ = nullptr;
    key_ = 0;
    pinning_ = {};
}

void HingeJoint2D::warnOnce(const char* problem) {
    // Checked every step while the hinge is broken: the flag spares building the message.
    if (warned_) return;
    // Never reset: a hinge warns once in its life, even if a different problem turns up later.
    warned_ = true;
    warn("HingeJoint2D",
         "the hinge of \"" + gameObject().name + "\" " + problem + " and holds nothing");
}

void HingeJoint2D::sync() {
    RigidBody2D* own = getComponent<RigidBody2D>();
    if (!own || !own->body_) {
        destroyJoint();
        if (!own) warnOnce("has no RigidBody2D on its object");
        return;
    }
    // A handle that was never set holds the body to the world; one whose body is gone holds
    // nothing any more.
    const bool toWorld = connectedBody.id().generation == 0;
    RigidBody2D* other = toWorld ? nullptr : connectedBody.get();
    if (!toWorld && (!other || !other->body_)) {
        destroyJoint();
        return;
    }
    b2Body* a = own->body_;
    b2Body* b = toWorld ? &physics_->ground() : other->body_;
    // Box2D does not allow a joint between a body and itself.
    if (a == b) {
        destroyJoint();
        warnOnce("is connected to its own body");
        return;
    }
    const Pinning wanted{a, b, physics::sane(anchor), physics::sane(connectedAnchor)};
    if (joint_ && !(wanted == pinning_)) destroyJoint();

    const float lowest = physics::sane(lowerAngle), highest = physics::sane(upperAngle);
    // Angles given in reverse are swapped, since Box2D needs lower <= upper: 30 and -10 become -10
    // to 30.
    const Motor motor{
        useMotor,  physics::sane(motorSpeed), physics::saneNonNegative(maxMotorTorque),
        useLimits, std::min(lowest, highest), std::max(lowest, highest)};
    if (!joint_) {
        const Vec2 here = physics::sane(anchor);
        if (autoConfigureConnectedAnchor) {
            const Vec3 w = gameObject().transformPoint(Vec3(here));
            connectedAnchor = toWorld ? w.xy() : other->gameObject().inverseTransformPoint(w).xy();
        }
        const Vec2 there = physics::sane(connectedAnchor);
        // Box2D's body A is this one: its motor turns B relative to A.
        b2RevoluteJointDef def;
        def.bodyA = a;
        def.bodyB = b;
        def.localAnchorA =
            physics::toMetres(physics::relativeTo(own->objectPose_, gameObject()).point(here));
        def.localAnchorB = physics::toMetres(
            toWorld ? there
                    : physics::relativeTo(other->objectPose_, other->gameObject()).point(there));
        // Leaves before a key is taken, so nothing needs undoing and the next sync() tries again.
        if (!finite(def.localAnchorA) || !finite(def.localAnchorB)) return;
        // Makes the present stance angle 0: bodies at 10 and 40 degrees give a reference of 30. A
        // rebuild therefore measures the limits from a new zero.
        def.referenceAngle = b->GetAngle() - a->GetAngle();
        def.collideConnected = false;
        def.enableMotor = motor.on;
        // Not negated, unlike the limits: a positive speed drives this body towards its
        // lowerAngle.
        def.motorSpeed = motor.speed * kDegToRad;
        def.maxMotorTorque = physics::squaredToMetres(motor.torque);
        // Box2D limits body B (the connected one) relative to A, the reverse of ours.
        def.enableLimit = motor.limited;
        // Negating also swaps the ends: -10 to 30 here becomes -30 to 10 in Box2D.
        def.lowerAngle = -motor.upper * kDegToRad;
        def.upperAngle = -motor.lower * kDegToRad;
        key_ = physics_->jointOwners_.add(*this);
        def.userData.pointer = key_;
        joint_ = static_cast<b2RevoluteJoint*>(physics_->box2d().CreateJoint(&def));
        // Records the connectedAnchor possibly just computed, not the one in `wanted`; otherwise
        // the next sync() would see a difference and rebuild.
        pinning_ = {a, b, here, there};
        motor_ = motor;
        return;
    }
    // Changing the live joint keeps its reference angle, so the limits keep their zero.
    if (!(motor == motor_)) {
        joint_->EnableMotor(motor.on);
        joint_->SetMotorSpeed(motor.speed * kDegToRad);
        joint_->SetMaxMotorTorque(physics::squaredToMetres(motor.torque));
        joint_->EnableLimit(motor.limited);
        joint_->SetLimits(-motor.upper * kDegToRad, -motor.lower * kDegToRad);
        motor_ = motor;
    }
}

namespace {
const auto registration =
    registerComponent<HingeJoint2D>("HingeJoint2D")
        .field("connectedBody", &HingeJoint2D::connectedBody)
        .field("anchor", &HingeJoint2D::anchor)
        .field("connectedAnchor", &HingeJoint2D::connectedAnchor)
        .field("autoConfigureConnectedAnchor", &HingeJoint2D::autoConfigureConnectedAnchor)
        .field("useMotor", &HingeJoint2D::useMotor)
        .field("motorSpeed", &HingeJoint2D::motorSpeed)
        .field("maxMotorTorque", &HingeJoint2D::maxMotorTorque)
        .field("useLimits", &HingeJoint2D::useLimits)
        .field("lowerAngle", &HingeJoint2D::lowerAngle)
        .field("upperAngle", &HingeJoint2D::upperAngle);
}  // namespace

}  // namespace engine
