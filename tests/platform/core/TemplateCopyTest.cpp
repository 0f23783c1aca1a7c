/*
 * Tests how JSON templates are copied into scenes, into other templates and by instantiate. The
 * fixture writes a Rig template to a temporary content folder, each test adds its own files, and
 * the first call to world() starts the engine on that folder. Handles and field values are then
 * checked in the copy, and the Recorder log shows which hooks ran and in what order. The refused
 * cases check that the error names the place in the JSON and that no scene is left behind.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "TestWorld.h"
#include "platform/resources/ContentError.h"

using engine::GameObject;
using enginetest::Recorder;

namespace {

class TemplateCopy : public ::testing::Test {
protected:
    void SetUp() override {
        Recorder::log().clear();
        // The root's Recorder points at "Rig/Hand", a path inside the template itself, so the
        // tests can tell whether a copy's handle leads to its own Hand or back to the template's.
        // The second Recorder sits two levels down, where an override needs a path to reach it.
        content.write("Prefabs/Rig.json", R"({
          "name": "Rig", "tag": "Enemy",
          "components": [ { "type": "Recorder", "label": "rig", "count": 7, "target": "Rig/Hand" } ],
          "children": [ { "name": "Hand", "position": [1, 0, 0],
                          "children": [ { "name": "Weapon",
                                          "components": [ { "type": "Recorder", "label": "weapon" } ] } ] } ]
        })");
    }
    // The engine uses this folder, so it is declared first and destroyed last.
    enginetest::TempContent content;
    std::unique_ptr<engine::Engine> engine;
    // Builds the engine on first use and returns the same world afterwards. Files written before
    // that first call are in place when the engine starts.
    engine::World& world() {
        if (!engine) engine = enginetest::makeEngine(content.root());
        return engine->world();
    }
};

// The scene entry exercises each way to change a copy: new name, tag and position, overrides with
// and without a path, an added component and an added child. Added parts join the copied ones and
// do not replace them.
TEST_F(TemplateCopy, SceneCopyTakesOverridesAddedPartsAndPathsIntoIt) {
    content.write("scenes/menu.json", R"({
      "objects": [
        { "name": "Root", "children": [
            { "template": "Prefabs/Rig", "name": "Player", "tag": "Player", "position": [0, 5, 0],
              "override": [ { "type": "Recorder", "label": "player", "peer": "Root/Watcher" },
                            { "type": "Recorder", "path": "Hand/Weapon", "count": 3 } ],
              "components": [ { "type": "Recorder", "label": "extra" } ],
              "children": [ { "name": "Range" } ] },
            { "name": "Watcher",
              "components": [ { "type": "Recorder", "label": "watcher",
                                "target": "Root/Player/Hand/Weapon" } ] } ] }
      ]
    })");
    world().loadSceneNow("scenes/menu");
    GameObject* player = world().find("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->tag, "Player");
    EXPECT_FLOAT_EQ(player->localPosition().y, 5.0f);
    ASSERT_NE(player->findChild("Hand/Weapon"), nullptr) << "the template's children are copied";
    ASSERT_NE(player->findChild("Range"), nullptr) << "the entry's children are added";

    // The copied component comes first and the one added by the entry second; the checks below
    // rely on this order.
    auto recorders = player->getComponents<Recorder>();
    ASSERT_EQ(recorders.size(), 2u);
    Recorder& copied = *recorders[0];
    EXPECT_EQ(copied.label, "player") << "override sets a field of the copied component";
    EXPECT_EQ(copied.count, 7) << "fields the override leaves alone keep the template's value";
    // The template's path says "Rig/Hand", yet the copy is called Player. The handle must follow
    // the copied object and not look the old name up again.
    EXPECT_EQ(copied.target.get(), player->findChild("Hand"))
        << "inner handles point into the copy";
    // Watcher stands later in the scene than the override that names it, so this handle can be
    // filled only once both objects exist. The path names an object, and the field receives the
    // Recorder on it.
    EXPECT_EQ(copied.peer.get(), world().find("Watcher")->getComponent<Recorder>());
    EXPECT_EQ(recorders[1]->label, "extra");
    EXPECT_EQ(player->findChild("Hand/Weapon")->getComponent<Recorder>()->count, 3)
        << "an override with a path reaches a component below the copy's root";
    auto* watcher = world().find("Watcher")->getComponent<Recorder>();
    // A path from elsewhere in the scene uses the copy's new name, Player, and reaches down into
    // the copied children.
    EXPECT_EQ(watcher->target.get(), player->findChild("Hand/Weapon"));

    // The template stays untouched and dormant; the copy starts with its scene, created first.
    GameObject* rig = world().loadTemplate("Prefabs/Rig");
    EXPECT_EQ(rig->getComponent<Recorder>()->label, "rig");
    EXPECT_EQ(rig->name, "Rig");
    // All create entries come before the first enable, and both groups go parent before child in
    // scene order. The template's own label, "rig", is absent, which shows that neither loading
    // nor copying it ran a hook on it.
    EXPECT_EQ(Recorder::log(),
              (std::vector<std::string>{"player:create", "extra:create", "weapon:create",
                                        "watcher:create", "player:enable", "extra:enable",
                                        "weapon:enable", "watcher:enable"}));
}

// Enemy contains a copy of Rig, and instantiate then copies the whole again, so the handles are
// carried over twice. The first target crosses from Enemy into the nested Rig, the second stays
// within Rig.
TEST_F(TemplateCopy, TemplatesCopyTemplatesAndStayDormant) {
    content.write("Prefabs/Enemy.json", R"({
      "name": "Enemy", "components": [ { "type": "Recorder", "label": "enemy", "target": "Enemy/Rig/Hand" } ],
      "children": [ { "template": "Prefabs/Rig", "override": [ { "type": "Recorder", "speed": 2 } ] } ]
    })");
    GameObject* enemy = world().loadTemplate("Prefabs/Enemy");
    ASSERT_NE(enemy, nullptr);
    EXPECT_TRUE(Recorder::log().empty()) << "a copy inside a template runs no hook";
    GameObject* rig = enemy->findChild("Rig");
    ASSERT_NE(rig, nullptr);
    EXPECT_FALSE(rig->activeInHierarchy());
    // An override without a path applies to the root of the copied template.
    EXPECT_FLOAT_EQ(rig->getComponent<Recorder>()->speed, 2.0f);
    EXPECT_EQ(rig->tag, "Enemy");

    // Copying a dormant template into the world gives a live object at once: the hooks are in the
    // log without a step of the engine.
    GameObject& spawned = world().instantiate(*enemy);
    EXPECT_EQ(spawned.getComponent<Recorder>()->target.get(), spawned.findChild("Rig/Hand"));
    EXPECT_EQ(spawned.findChild("Rig")->getComponent<Recorder>()->target.get(),
              spawned.findChild("Rig/Hand"));
    EXPECT_EQ(Recorder::log(),
              (std::vector<std::string>{"enemy:create", "rig:create", "weapon:create",
                                        "enemy:enable", "rig:enable", "weapon:enable"}));
}

// Loop names itself directly, while A reaches itself through B, so a check of the immediate parent
// alone would miss the second case. Without a refusal the loading would have no end.
TEST_F(TemplateCopy, ATemplateThatCopiesItselfIsRefused) {
    content.write("Prefabs/Loop.json",
                  R"({"name": "Loop", "children": [{"template": "Prefabs/Loop"}]})");
    content.write("Prefabs/A.json", R"({"name": "A", "children": [{"template": "Prefabs/B"}]})");
    content.write("Prefabs/B.json", R"({"name": "B", "children": [{"template": "Prefabs/A"}]})");
    for (const char* path : {"Prefabs/Loop", "Prefabs/A"}) {
        try {
            world().loadTemplate(path);
            // FAIL returns from the test, so it does not go on to the next path.
            FAIL() << path << " was accepted";
        } catch (const engine::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find("/children/0/template: the template"),
                      std::string::npos)
                << e.what();
        }
    }
}

// One scene that must be refused, with the JSON pointer and the start of the explanation expected
// in the error.
struct BrokenCopy {
    const char* scene;
    const char* expected;  // a part of the message
};

class BrokenTemplateCopy : public TemplateCopy, public ::testing::WithParamInterface<BrokenCopy> {};

// GoogleTest finds this overload by the argument's namespace and uses it to describe a parameter;
// otherwise it would print the raw bytes of the struct.
void PrintTo(const BrokenCopy& b, std::ostream* os) {
    *os << b.expected;
}

// Bare has no components, which gives an override nothing to match, while Rig from the fixture has
// a Recorder and so lets wrong field names and paths be reached. The file name and the pointer are
// searched for separately, so the text around them may change.
TEST_P(BrokenTemplateCopy, NamesTheFileAndThePointer) {
    content.write("Prefabs/Bare.json", R"({"name": "Bare"})");
    content.write("scenes/menu.json", GetParam().scene);
    try {
        world().loadSceneNow("scenes/menu");
        FAIL() << "broken content was accepted";
    } catch (const engine::ContentError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("menu.json: "), std::string::npos) << message;
        EXPECT_NE(message.find(GetParam().expected), std::string::npos) << message;
    }
    // The error may arise after part of the scene is built, so the list of scenes is checked as
    // well.
    EXPECT_TRUE(world().scenes().empty()) << "no half-built scene stays";
}

// The pointer leads to the narrowest faulty part: a misspelt "cont" is reported at
// /objects/0/override/0/cont, not at the override as a whole. An "override" without a "template"
// is refused even when its list is empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenTemplateCopy,
    ::testing::Values(
        BrokenCopy{R"({"objects": [{"name": "a", "children": [{"template": "Prefabs/None"}]}]})",
                   "/objects/0/children/0/template: no template \"Prefabs/None\""},
        BrokenCopy{R"({"objects": [{"template": "Prefabs/Bare",
                                    "override": [{"type": "Recorder", "count": 1}]}]})",
                   "/objects/0/override/0: the copied template has no Recorder there"},
        BrokenCopy{R"({"objects": [{"template": "Prefabs/Rig",
                                    "override": [{"type": "Recorder", "cont": 1}]}]})",
                   "/objects/0/override/0/cont: unknown field \"cont\" of Recorder"},
        BrokenCopy{R"({"objects": [{"template": "Prefabs/Rig",
                                    "override": [{"type": "Recorder", "path": "Foot"}]}]})",
                   "/objects/0/override/0/path: the copy has no object at \"Foot\""},
        BrokenCopy{R"({"objects": [{"name": "a", "override": []}]})",
                   "/objects/0/override: \"override\" changes the components of a copied"},
        BrokenCopy{R"({"objects": [{"template": 3}]})",
                   "/objects/0/template: expected the content path of a template"}));

}  // namespace
