/*
 * Checks that physics components written in a scene file arrive with their fields, act in the
 * simulation and are refused when malformed. Each scene is written to a temporary content folder,
 * an engine is pointed at it through its settings, and the world loads the scene by name. The
 * first test then inspects the components and steps the engine; the second expects a content error
 * from the load.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/HingeJoint2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/resources/ContentError.h"

using engine::GameObject;

namespace {

// A content folder holding one scene, removed afterwards.
class SceneFolder {
public:
    explicit SceneFolder(const std::string& scene) {
        // Random numbers in the name keep test runs at the same time out of each other's folders.
        std::random_device rd;
        root_ = std::filesystem::temp_directory_path() /
                ("sidestrike-physics-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(root_ / "scenes");
        // The temporary stream closes with this statement, so the scene is complete on disk before
        // an engine reads it.
        std::ofstream(root_ / "scenes" / "test.json", std::ios::binary) << scene;
    }
    ~SceneFolder() {
        // With an error code the removal reports failure instead of throwing, which in a
        // destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    // A copy's destructor would remove the folder while the other object still used it.
    SceneFolder(const SceneFolder&) = delete;
    SceneFolder& operator=(const SceneFolder&) = delete;

    engine::EngineSettings settings() const {
        engine::EngineSettings s;
        s.contentRoot = root_;
        return s;
    }

private:
    std::filesystem::path root_;
};

TEST(PhysicsAuthoring, ASceneAuthorsBodiesCollidersMaterialsAndHinges) {
    const SceneFolder folder(R"({
      "objects": [
        { "name": "Floor", "position": [0, -0.5], "components": [
            { "type": "BoxCollider2D", "size": [20, 1],
              "material": {"friction": 0.1, "bounciness": 0.8} } ] },
        { "name": "Ball", "position": [0, 3], "components": [
            { "type": "RigidBody2D", "bodyType": "Dynamic", "mass": 2, "gravityScale": 1,
              "linearDrag": 0, "angularDrag": 0, "freezeRotation": true, "material": null },
            { "type": "PolygonCollider2D", "collisionGroup": -2, "offset": [0, 0],
              "points": [[-0.5, -0.5], [0.5, -0.5], [0.5, 0.5], [-0.5, 0.5]] } ] },
        { "name": "Hook", "position": [5, 5], "components": [
            { "type": "RigidBody2D", "bodyType": "static" },
            { "type": "HingeJoint2D", "connectedBody": "Ball", "anchor": [0, 0],
              "connectedAnchor": [0, 1], "useMotor": true, "motorSpeed": 45,
              "maxMotorTorque": 50, "autoConfigureConnectedAnchor": false, "enabled": false } ] }
      ]
    })");
    // Declared after the folder, so the engine is gone before its content is removed.
    engine::Engine e(folder.settings());
    engine::World& world = e.world();
    world.loadSceneNow("scenes/test");
    GameObject* floor = world.find("Floor");
    GameObject* ball = world.find("Ball");
    GameObject* hook = world.find("Hook");
    // Stops the test here if a name wasn't found, since the pointers are dereferenced below.
    ASSERT_TRUE(floor && ball && hook);

    const auto* ground = floor->getComponent<engine::BoxCollider2D>();
    ASSERT_TRUE(ground && ground->material);
    EXPECT_EQ(*ground->material, (engine::PhysicsMaterial2D{0.1f, 0.8f}));
    const auto* rb = ball->getComponent<engine::RigidBody2D>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->bodyType, engine::BodyType2D::Dynamic);
    EXPECT_EQ(rb->mass, 2);
    EXPECT_TRUE(rb->freezeRotation);
    // An authored null is accepted and means no material.
    EXPECT_FALSE(rb->material);
    const auto* shape = ball->getComponent<engine::PolygonCollider2D>();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->points.size(), 4u);
    EXPECT_EQ(shape->collisionGroup, -2);
    // The scene writes "static" here and "Dynamic" for the ball: both spellings are accepted.
    EXPECT_EQ(hook->getComponent<engine::RigidBody2D>()->bodyType, engine::BodyType2D::Static);
    const auto* hinge = hook->getComponent<engine::HingeJoint2D>();
    ASSERT_NE(hinge, nullptr);
    // The scene names the object "Ball", and the load resolves that to its rigid body.
    EXPECT_EQ(hinge->connectedBody.get(), rb);
    EXPECT_EQ(hinge->motorSpeed, 45);
    // Disabled in the scene, so the hinge doesn't hold the ball, which has to fall freely below.
    EXPECT_FALSE(hinge->enabled());

    // The floor's authored bounciness sends the ball back up.
    float lowest = 3, risen = 0;
    // The floor's top is at 0 and the ball reaches 0.5 below its centre, so it lands with its
    // centre near 0.5. The rise is measured from the lowest point so far: down to 0.5 and back up
    // to 1.6 would give 1.1.
    for (int i = 0; i < 120; ++i) {
        e.step();
        lowest = std::min(lowest, ball->position().y);
        risen = std::max(risen, ball->position().y - lowest);
    }
    EXPECT_GT(risen, 1.0f);
}

TEST(PhysicsAuthoring, MalformedPhysicsFieldsAreContentErrors) {
    // Each entry is one component with a single fault: an unknown name, a wrong type, a number out
    // of range, a point short of a coordinate, or a type that can't be authored.
    const char* components[] = {
        R"({ "type": "RigidBody2D", "bodyType": "floating" })",
        R"({ "type": "RigidBody2D", "bodyType": 1 })",
        R"({ "type": "BoxCollider2D", "material": {"grip": 1} })",
        R"({ "type": "BoxCollider2D", "material": {"bounciness": -0.5} })",
        R"({ "type": "BoxCollider2D", "material": {"bounciness": 2} })",
        R"({ "type": "BoxCollider2D", "material": {"friction": "high"} })",
        R"({ "type": "BoxCollider2D", "material": 0.5 })",
        R"({ "type": "PolygonCollider2D", "points": [[0, 0], [1]] })",
        R"({ "type": "Collider2D" })",
    };
    for (const char* c : components) {
        SCOPED_TRACE(c);
        // Wraps the component in the smallest scene that can hold it, one object with one
        // component.
        const SceneFolder folder(std::string(R"({"objects": [{"name": "O", "components": [)") + c +
                                 "]}]}");
        engine::Engine e(folder.settings());
        EXPECT_THROW(e.world().loadSceneNow("scenes/test"), engine::ContentError);
    }
}

}  // namespace
