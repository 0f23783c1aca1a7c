#include "platform/physics/RigidBody2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/World.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/ConvexPolygon.h"
#include "platform/physics/PhysicsUnits.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

using physics::Pose2D;

namespace {

b2BodyType box2dType(BodyType2D t) {
    switch (t) {
        case BodyType2D::Kinematic:
            return b2_kinematicBody;
        case BodyType2D::Static:
            return b2_staticBody;
        case BodyType2D::Dynamic:
            break;
    }
    return b2_dynamicBody;
}

// Masses outside this range can only be faults, and would break the solver's arithmetic.
constexpr float kMinMass = 1e-4f, kMaxMass = 1e6f;

// The inertia about its centre of a body with no solid shape: that of a disc one unit across.
constexpr float kShapelessInertiaPerMass = 0.125f;

Pose2D bodyPose(const b2Body& b) {
    const b2Vec2 p = b.GetPosition();
    return {p.x, p.y, b.GetAngle()};
}

}  // namespace

void FieldKind<BodyType2D>::load(BodyType2D& value, const nlohmann::json& json,
                                 LoadContext& context) {
    std::string name;
    if (json.is_string()) name = json.get<std::string>();
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (name == "dynamic") {
        value = BodyType2D::Dynamic;
    } else if (name == "kinematic") {
        value = BodyType2D::Kinematic;
    } else if (name == "static") {
        value = BodyType2D::Static;
    } else {
        context.fail("expected a body type: \"dynamic\", \"kinematic\" or \"static\"");
    }
}

RigidBody2D::Settings RigidBody2D::wanted() const {
    Settings s;
    s.type = bodyType;
    s.gravityScale = physics::sane(gravityScale);
    s.linearDrag = physics::saneNonNegative(linearDrag);
    s.angularDrag = physics::saneNonNegative(angularDrag);
    s.mass = std::clamp(physics::finiteOr(mass, 1), kMinMass, kMaxMass);
    s.freezeRotation = freezeRotation;
    return s;
}

void RigidBody2D::apply(const Settings& s) {
    // Box2D recomputes the mass from densities whenever the type or the rotation lock changes.
    if (s.type != applied_.type) {
        body_->SetType(box2dType(s.type));
        massDirty_ = true;
    }
    if (s.freezeRotation != applied_.freezeRotation) {
        body_->SetFixedRotation(s.freezeRotation);
        massDirty_ = true;
    }
    if (s.mass != applied_.mass) massDirty_ = true;
    body_->SetGravityScale(s.gravityScale);
    body_->SetLinearDamping(s.linearDrag);
    body_->SetAngularDamping(s.angularDrag);
    applied_ = s;
}

void RigidBody2D::onCreate() {
    physics_ = &world().physics();
    const Pose2D pose = physics::poseOf(gameObject());
    const Settings s = wanted();
    b2BodyDef def;
    def.type = box2dType(s.type);
    if (pose.finite()) {
        def.position = physics::toMetres(physics::sane(Vec2{pose.x, pose.y}));
        def.angle = pose.angle;
    }
    def.linearVelocity = physics::toMetres(pendingVelocity_);
    def.angularVelocity = pendingAngularVelocity_ * kDegToRad;
    def.gravityScale = s.gravityScale;
    def.linearDamping = s.linearDrag;
    def.angularDamping = s.angularDrag;
    def.fixedRotation = s.freezeRotation;
    def.allowSleep = false;
    def.enabled = false;
    body_ = physics_->box2d().CreateBody(&def);
    applied_ = s;
    objectPose_ = pose;
    bodyPose_ = bodyPose(*body_);
    physics_->bodies_.emplace_back(this);
    applyMass();
}

void RigidBody2D::onEnable() {
    if (!body_) return;
    // The object may have been moved while it was out of physics.
    const Pose2D pose = physics::poseOf(gameObject());
    if (pose.finite()) place(pose);
    body_->SetEnabled(true);
}

void RigidBody2D::onDisable() {
    if (body_) body_->SetEnabled(false);
}

void RigidBody2D::onDestroy() {
    if (body_) {
        // Box2D takes the body's fixtures and joints along, telling their owners (the Listener).
        physics_->box2d().DestroyBody(body_);
        body_ = nullptr;
    }
    if (physics_) std::erase(physics_->bodies_, Ref<RigidBody2D>(this));
}

void RigidBody2D::place(const Pose2D& pose) {
    const Vec2 p = physics::sane(Vec2{pose.x, pose.y});
    body_->SetTransform(physics::toMetres(p), pose.angle);
    objectPose_ = pose;
    bodyPose_ = bodyPose(*body_);
}

void RigidBody2D::pushIn(int steps) {
    if (!body_) return;
    if (const Settings s = wanted(); !(s == applied_)) apply(s);
    if (!body_->IsEnabled()) return;
    const Pose2D pose = physics::poseOf(gameObject());
    if (pose == objectPose_ || !pose.finite()) return;
    if (body_->GetType() == b2_kinematicBody && steps > 0) {
        carry(pose, steps);
    } else {
        place(pose);
    }
}

void RigidBody2D::carry(const Pose2D& pose, int steps) {
    // Beyond these a move is a jump (a respawn, a mirrored figure): Box2D would clamp the speed,
    // and a half turn in one frame would whip whatever hangs from the body.
    constexpr float kMaxCarryPerStep = 10;  // units
    constexpr float kMaxTurn = physics::kPi / 2;
    const b2Vec2 to = physics::toMetres(physics::sane(Vec2{pose.x, pose.y}));
    const b2Vec2 from = body_->GetPosition();
    const float turn = std::remainder(pose.angle - body_->GetAngle(), 2 * physics::kPi);
    const float seconds =
        static_cast<float>(PhysicsWorld::kStepSeconds) * static_cast<float>(steps);
    const b2Vec2 d = to - from;
    if (d.Length() > physics::toMetres(kMaxCarryPerStep) * static_cast<float>(steps) ||
        std::fabs(turn) > kMaxTurn) {
        if (carried_) {
            body_->SetLinearVelocity({ownVelocity_.x, ownVelocity_.y});
            body_->SetAngularVelocity(ownAngularVelocity_);
            carried_ = false;
        }
        place(pose);
        return;
    }
    if (!carried_) {
        const b2Vec2 v = body_->GetLinearVelocity();
        ownVelocity_ = {v.x, v.y};
        ownAngularVelocity_ = body_->GetAngularVelocity();
        carried_ = true;
    }
    body_->SetLinearVelocity((1.0f / seconds) * d);
    body_->SetAngularVelocity(turn / seconds);
    carriedTo_ = {to.x, to.y, body_->GetAngle() + turn};
    objectPose_ = pose;
}

void RigidBody2D::applyMass() {
    massDirty_ = false;
    if (!body_ || body_->GetType() != b2_dynamicBody) return;
    // The shapes say how the mass is spread, the field how much there is: the solid colliders'
    // outlines (not Box2D's inset cores) at density 1, scaled to the mass.
    float area = 0, inertia = 0;
    Vec2 weighted;
    for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) {
        if (f->IsSensor()) continue;
        const Collider2D* c = physics_->fixtureOwners_.find(f->GetUserData().pointer).get();
        if (!c) continue;
        const physics::AreaMoments m = physics::areaMoments(c->shape_.solid);
        area += m.area;
        weighted = weighted + m.centroid * m.area;
        inertia += m.inertia;
    }
    const float total = applied_.mass;
    Vec2 centre;
    float central = total * kShapelessInertiaPerMass;
    if (area > 0) {
        centre = weighted * (1.0f / area);
        const float aboutCentre = (inertia - area * (centre.x * centre.x + centre.y * centre.y));
        if (aboutCentre > 0) central = aboutCentre * (total / area);
    }
    b2MassData data;
    data.mass = total;
    data.center = physics::toMetres(centre);
    data.I = physics::squaredToMetres(central) + total * b2Dot(data.center, data.center);
    // Box2D takes the inertia about the body's origin and shifts it back to the centre of mass;
    // far from the origin that can round to nothing, so the centre then moves to the origin.
    if (!(data.I - data.mass * b2Dot(data.center, data.center) > 0)) {
        data.center.SetZero();
        data.I = std::max(physics::squaredToMetres(central), 1e-9f);
    }
    body_->SetMassData(&data);
}

void RigidBody2D::writeBack() {
    if (!body_ || !body_->IsEnabled() || body_->GetType() == b2_staticBody) return;
    if (carried_) {
        // Lands exactly where its object is, whatever the rounding of the steps.
        carried_ = false;
        body_->SetLinearVelocity({ownVelocity_.x, ownVelocity_.y});
        body_->SetAngularVelocity(ownAngularVelocity_);
        body_->SetTransform({carriedTo_.x, carriedTo_.y}, carriedTo_.angle);
        bodyPose_ = bodyPose(*body_);
        return;
    }
    const Pose2D now = bodyPose(*body_);
    if (now == bodyPose_) return;
    GameObject& o = gameObject();
    const Vec2 p = physics::toUnits(b2Vec2(now.x, now.y));
    o.setPosition({p.x, p.y, o.position().z});
    if (now.angle != bodyPose_.angle) {
        // Turning the object about z by what separates it from the body keeps the two from
        // drifting apart over many frames, and leaves any mirroring in place.
        const float turn = std::remainder(now.angle - physics::poseOf(o).angle, 2 * physics::kPi);
        o.setRotation(Quat::axisAngle({0, 0, 1}, turn * physics::kRadToDeg) * o.rotation());
    }
    bodyPose_ = now;
    objectPose_ = physics::poseOf(o);
}

Vec2 RigidBody2D::velocity() const {
    return body_ ? physics::toUnits(body_->GetLinearVelocity()) : pendingVelocity_;
}

void RigidBody2D::setVelocity(Vec2 unitsPerSecond) {
    const Vec2 v = physics::sane(unitsPerSecond);
    if (body_) {
        body_->SetLinearVelocity(physics::toMetres(v));
    } else {
        pendingVelocity_ = v;
    }
}

float RigidBody2D::angularVelocity() const {
    return body_ ? body_->GetAngularVelocity() * physics::kRadToDeg : pendingAngularVelocity_;
}

void RigidBody2D::setAngularVelocity(float degreesPerSecond) {
    const float w = physics::sane(degreesPerSecond);
    if (body_) {
        body_->SetAngularVelocity(w * kDegToRad);
    } else {
        pendingAngularVelocity_ = w;
    }
}

void RigidBody2D::addForce(Vec2 force, ForceMode2D mode) {
    if (!body_ || !body_->IsEnabled()) return;
    const b2Vec2 f = physics::toMetres(physics::sane(force));
    if (mode == ForceMode2D::Impulse) {
        body_->ApplyLinearImpulseToCenter(f, true);
    } else {
        body_->ApplyForceToCenter(f, true);
    }
}

void RigidBody2D::addTorque(float torque, ForceMode2D mode) {
    if (!body_ || !body_->IsEnabled()) return;
    const float t = physics::squaredToMetres(physics::sane(torque));
    if (mode == ForceMode2D::Impulse) {
        body_->ApplyAngularImpulse(t, true);
    } else {
        body_->ApplyTorque(t, true);
    }
}

namespace {
const auto registration = registerComponent<RigidBody2D>("RigidBody2D")
                              .field("bodyType", &RigidBody2D::bodyType)
                              .field("mass", &RigidBody2D::mass)
                              .field("gravityScale", &RigidBody2D::gravityScale)
                              .field("linearDrag", &RigidBody2D::linearDrag)
                              .field("angularDrag", &RigidBody2D::angularDrag)
                              .field("freezeRotation", &RigidBody2D::freezeRotation)
                              .field("material", &RigidBody2D::material);
}  // namespace

}  // namespace engine
