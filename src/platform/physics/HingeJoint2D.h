#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

class b2Body;
class b2RevoluteJoint;

namespace engine {

class PhysicsWorld;
class RigidBody2D;

// Pins the RigidBody2D on its object to another body, or to the world, at one point about which
// both may turn; a motor can drive the turn. The two bodies do not collide with each other.
//
// The joint exists while the component is enabled on an active object and both bodies exist;
// it goes for good when the connected body does. The fields are read before each physics step:
// a change by code (the motor's speed, say) takes effect at the next step.
class HingeJoint2D : public Component {
public:
    // Null: this body hangs on a fixed point of the world.
    Ref<RigidBody2D> connectedBody;
    // The pin in this object's local units.
    Vec2 anchor;
    // The pin in the connected object's local units, or in world units when held to the world.
    Vec2 connectedAnchor;
    // Take connectedAnchor from wherever `anchor` is when the joint is made (and store it there),
    // so the bodies keep the places they start in.
    bool autoConfigureConnectedAnchor = false;
    bool useMotor = false;
    // Degrees per second at which the motor turns the connected body counter-clockwise relative
    // to this one: positive speeds turn this body clockwise relative to the connected body (or
    // to the world).
    float motorSpeed = 0;
    // The most torque the motor spends reaching its speed, in mass x units squared per second
    // squared.
    float maxMotorTorque = 10000;
    // Keeps the turn of this body relative to the connected one (degrees, counter-clockwise, 0
    // as the two stood when the joint was made) between the two angles.
    bool useLimits = false;
    float lowerAngle = 0;
    float upperAngle = 0;

protected:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class PhysicsWorld;

    struct Pinning {
        const b2Body* body = nullptr;
        const b2Body* other = nullptr;
        Vec2 anchor, connectedAnchor;
        friend bool operator==(const Pinning&, const Pinning&) = default;
    };
    struct Motor {
        bool on = false;
        float speed = 0, torque = 0;
        bool limited = false;
        float lower = 0, upper = 0;
        friend bool operator==(const Motor&, const Motor&) = default;
    };

    void sync();
    void destroyJoint();
    // Box2D destroyed the joint along with one of its bodies.
    void jointGone();
    void warnOnce(const char* problem);

    PhysicsWorld* physics_ = nullptr;
    b2RevoluteJoint* joint_ = nullptr;
    std::uintptr_t key_ = 0;
    Pinning pinning_;
    Motor motor_;
    bool listed_ = false;
    bool warned_ = false;
};

}  // namespace engine
