#include "platform/physics/PhysicsWorld.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_joint.h>
#include <box2d/b2_world.h>
#include <box2d/b2_world_callbacks.h>

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/core/WorldAccess.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/HingeJoint2D.h"
#include "platform/physics/PhysicsUnits.h"
#include "platform/physics/RigidBody2D.h"

namespace engine {

namespace {
// Box2D's recommended solver effort.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Frames of exactly one step's length must take exactly one step despite rounding.
constexpr double kStepSlack = 1e-9;
}  // namespace

// Hears Box2D from inside a step (contacts, which it only records) and when a body's destruction
// takes its fixtures and joints along (which the owning components must forget).
class PhysicsWorld::Listener final : public b2ContactListener, public b2DestructionListener {
public:
    explicit Listener(PhysicsWorld& physics) : physics_(physics) {}

    void BeginContact(b2Contact* contact) override {
        b2Fixture* a = contact->GetFixtureA();
        b2Fixture* b = contact->GetFixtureB();
        if (!a->IsSensor() && !b->IsSensor()) return;
        physics_.began_.emplace_back(physics_.fixtureOwners_.find(a->GetUserData().pointer),
                                     physics_.fixtureOwners_.find(b->GetUserData().pointer));
    }

    void SayGoodbye(b2Fixture* fixture) override {
        const std::uintptr_t key = fixture->GetUserData().pointer;
        if (Collider2D* c = physics_.fixtureOwners_.find(key).get()) c->fixtureGone();
        physics_.fixtureOwners_.remove(key);
    }

    void SayGoodbye(b2Joint* joint) override {
        const std::uintptr_t key = joint->GetUserData().pointer;
        if (HingeJoint2D* h = physics_.jointOwners_.find(key).get()) h->jointGone();
        physics_.jointOwners_.remove(key);
    }

private:
    PhysicsWorld& physics_;
};

PhysicsWorld::PhysicsWorld(World& world)
    : world_(world),
      box2d_(std::make_unique<b2World>(b2Vec2_zero)),
      listener_(std::make_unique<Listener>(*this)) {
    box2d_->SetGravity(physics::toMetres(gravity_));
    box2d_->SetContactListener(listener_.get());
    box2d_->SetDestructionListener(listener_.get());
    box2d_->SetAllowSleeping(false);
}

PhysicsWorld::~PhysicsWorld() {
    // The Box2D world frees every body, fixture and joint at once; components that outlive it
    // must not reach for them.
    for (const Ref<RigidBody2D>& r : bodies_) {
        if (RigidBody2D* b = r.get()) {
            b->body_ = nullptr;
            b->physics_ = nullptr;
        }
    }
    for (const Ref<Collider2D>& r : colliders_) {
        if (Collider2D* c = r.get()) {
            c->fixture_ = nullptr;
            c->ownBody_ = nullptr;
            c->physics_ = nullptr;
            c->listed_ = false;
        }
    }
    for (const Ref<HingeJoint2D>& r : joints_) {
        if (HingeJoint2D* j = r.get()) {
            j->joint_ = nullptr;
            j->physics_ = nullptr;
            j->listed_ = false;
        }
    }
    box2d_->SetContactListener(nullptr);
    box2d_->SetDestructionListener(nullptr);
}

void PhysicsWorld::setGravity(Vec2 unitsPerSecondSquared) {
    gravity_ = physics::sane(unitsPerSecondSquared);
    box2d_->SetGravity(physics::toMetres(gravity_));
}

b2Body& PhysicsWorld::ground() {
    if (!ground_) {
        b2BodyDef def;
        ground_ = box2d_->CreateBody(&def);
    }
    return *ground_;
}

void PhysicsWorld::step(double gameSeconds) {
    if (std::isfinite(gameSeconds) && gameSeconds > 0) accumulator_ += gameSeconds;
    int steps = 0;
    while (accumulator_ >= kStepSeconds - kStepSlack && steps < kMaxStepsPerFrame) {
        accumulator_ -= kStepSeconds;
        ++steps;
    }
    if (accumulator_ >= kStepSeconds) accumulator_ = std::fmod(accumulator_, kStepSeconds);
    if (steps == 0) return;

    pushIn(steps);
    for (int i = 0; i < steps; ++i) {
        box2d_->Step(static_cast<float>(kStepSeconds), kVelocityIterations, kPositionIterations);
        ++stepCount_;
    }
    writeBack();
    dispatchContacts();
}

void PhysicsWorld::pushIn(int steps) {
    // Bodies first, so colliders and joints see where their bodies stand this frame.
    for (const Ref<RigidBody2D>& r : bodies_) {
        if (RigidBody2D* b = r.get()) b->pushIn(steps);
    }
    for (const Ref<Collider2D>& r : colliders_) {
        if (Collider2D* c = r.get()) c->sync();
    }
    for (const Ref<RigidBody2D>& r : bodies_) {
        RigidBody2D* b = r.get();
        if (b && b->massDirty_) b->applyMass();
    }
    for (const Ref<HingeJoint2D>& r : joints_) {
        if (HingeJoint2D* j = r.get()) j->sync();
    }
}

void PhysicsWorld::writeBack() {
    // Parents before children: moving a parent carries its children's objects along, which the
    // children's own bodies then put right. Bodies of one depth keep the order they were made in.
    writeOrder_.clear();
    writeDepths_.clear();
    std::uint16_t deepest = 0;
    for (const Ref<RigidBody2D>& r : bodies_) {
        RigidBody2D* b = r.get();
        if (!b) continue;
        std::uint16_t depth = 0;
        for (const GameObject* o = b->gameObject().parent(); o; o = o->parent())
            ++depth;
        writeOrder_.push_back(b);
        writeDepths_.push_back(depth);
        deepest = std::max(deepest, depth);
    }
    // Trees are shallow (a handful of levels), so a pass per depth beats sorting.
    for (std::uint16_t depth = 0; depth <= deepest; ++depth) {
        for (std::size_t i = 0; i < writeOrder_.size(); ++i) {
            if (writeDepths_[i] == depth) writeOrder_[i]->writeBack();
        }
    }
}

void PhysicsWorld::dispatchContacts() {
    if (began_.empty()) return;
    dispatching_.clear();
    dispatching_.swap(began_);
    const auto live = [](const Ref<Collider2D>& r) {
        const Collider2D* c = r.get();
        return c && c->isActiveAndEnabled();
    };
    // A pair that touched, parted and touched again within the frame's steps is one contact.
    reported_.clear();
    for (const auto& [a, b] : dispatching_) {
        if (!live(a) || !live(b)) continue;
        const std::pair<HandleId, HandleId> pair = std::minmax(a.id(), b.id());
        if (std::find(reported_.begin(), reported_.end(), pair) != reported_.end()) continue;
        reported_.push_back(pair);
        detail::WorldAccess::sendTriggerEnter(world_, a->gameObject(), *b);
        // The first object's hooks may have removed either collider.
        if (!live(a) || !live(b)) continue;
        detail::WorldAccess::sendTriggerEnter(world_, b->gameObject(), *a);
    }
}

}  // namespace engine
