/*
 * Checks that forbidden calls end the process with a message. Each test builds a small tree in a
 * fresh engine, then makes the bad call inside EXPECT_DEATH, which runs it in a child process and
 * matches a part of the error text. The parent's world is therefore unharmed and can serve several
 * death checks in a row.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "platform/core/Component.h"
#include "platform/core/World.h"

using engine::GameObject;
using engine::Ref;

namespace {

// Misuse that would corrupt the tree, a template or memory stops the program with a message
// that says what to do instead.
class MisuseDeathTest : public ::testing::Test {
protected:
    // Declared before the engine, which is built from its root, and so destroyed after it.
    enginetest::TempContent content;
    std::unique_ptr<engine::Engine> engine = enginetest::makeEngine(content.root());
    engine::World& world = engine->world();
};

TEST_F(MisuseDeathTest, AHandleToAGoneObjectIsNotFollowed) {
    const Ref<GameObject> gone(&world.createObject("gone"));
    world.destroyImmediate(*gone);
    ASSERT_FALSE(gone);
    EXPECT_DEATH((void)gone->name, "test the handle first");
}

TEST_F(MisuseDeathTest, AnObjectCannotEnterItsOwnSubtree) {
    GameObject& root = world.createObject("root");
    GameObject& child = world.createObject("child", &root);
    GameObject& grandchild = world.createObject("grandchild", &child);
    EXPECT_DEATH(root.setParent(&grandchild, false), "child of itself or of its own descendant");
    EXPECT_DEATH(root.setParent(&root, false), "child of itself");
}

// The rule covers the template's root and the objects below it, so both Crate and its child Lid
// are tried.
TEST_F(MisuseDeathTest, ATemplatesObjectsAreNeverMovedIntoTheScene) {
    content.write("Prefabs/Crate.json", R"({"name": "Crate", "children": [{"name": "Lid"}]})");
    GameObject* crate = world.loadTemplate("Prefabs/Crate");
    ASSERT_TRUE(crate);
    GameObject& shelf = world.createObject("shelf");
    EXPECT_DEATH(crate->setParent(&shelf, false), "use World::instantiate");
    EXPECT_DEATH(crate->child(0).setParent(&shelf, false), "use World::instantiate");
}

TEST_F(MisuseDeathTest, OnlyRegisteredComponentsAreCopied) {
    // Adding such a component works; the copy is what needs the registration.
    class Unregistered : public engine::Component {};
    GameObject& original = world.createObject("original");
    original.addComponent<Unregistered>();
    EXPECT_DEATH(world.instantiate(original), "register the type");
}

}  // namespace
