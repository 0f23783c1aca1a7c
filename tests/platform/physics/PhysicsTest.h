#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody2D.h"

namespace physicstest {

// Writes down the names of the colliders' objects its own object meets.
class ContactLog : public engine::Component {
public:
    std::vector<std::string> met;

protected:
    void onTriggerEnter(engine::Component& other) override {
        met.push_back(other.gameObject().name);
    }
};

// A world of its own, objects placed in it by one call each, and frames run as the game runs
// them.
class PhysicsTest : public ::testing::Test {
protected:
    engine::Engine& engine() { return *engine_; }
    engine::World& world() { return engine_->world(); }
    engine::PhysicsWorld& physics() { return world().physics(); }
    // A new, empty world in place of the old one, for the next case of a table.
    void startOver() {
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>(engine::EngineSettings{});
    }

    engine::GameObject& object(const std::string& name, engine::Vec2 at,
                               engine::GameObject* parent = nullptr) {
        engine::GameObject& o = world().createObject(name, parent);
        o.setLocalPosition(at);
        return o;
    }

    static engine::BoxCollider2D& box(engine::GameObject& o, engine::Vec2 size,
                                      bool trigger = false) {
        auto& c = o.addComponent<engine::BoxCollider2D>();
        c.size = size;
        c.isTrigger = trigger;
        return c;
    }

    static engine::RigidBody2D& body(engine::GameObject& o,
                                     engine::BodyType2D type = engine::BodyType2D::Dynamic,
                                     float gravityScale = 0) {
        auto& b = o.addComponent<engine::RigidBody2D>();
        b.bodyType = type;
        b.gravityScale = gravityScale;
        return b;
    }

    static ContactLog& log(engine::GameObject& o) { return o.addComponent<ContactLog>(); }

    // Frames of `frame` real seconds until `seconds` have passed.
    void run(double seconds, double frame = 1.0 / 60.0) {
        const auto frames = static_cast<int>(std::lround(seconds / frame));
        for (int i = 0; i < frames; ++i)
            engine_->step(frame);
    }

private:
    std::unique_ptr<engine::Engine> engine_ =
        std::make_unique<engine::Engine>(engine::EngineSettings{});
};

// An object's z rotation in degrees, from -180 to 180.
inline float turnOf(const engine::GameObject& o) {
    const float z = o.eulerAngles().z;
    return z > 180 ? z - 360 : z;
}

}  // namespace physicstest
