/*
 * Writes small JSON scenes and templates into a temporary content directory, loads them through an
 * engine's world, and checks the objects, handles and messages that come out. A Recorder component
 * gives the evidence: its fields show what was read, and its hooks append to one shared log, so
 * the log's order is the order of the calls. Tests write their files, then load, and step the
 * engine where a load or a sequence has to wait for a frame. Parameterised cases feed in broken
 * text and look for part of the error message.
 */
#include <gtest/gtest.h>

#include <utility>

#include "Recorder.h"
#include "TestWorld.h"
#include "platform/resources/ContentError.h"

using engine::GameObject;
using enginetest::Recorder;

namespace {

// The engine is made on the first call of world() and kept for the rest of the test, so loaded
// templates and scenes carry over between calls. As content is declared before engine, the engine
// is destroyed first, while the directory's owner still exists.
class Content : public ::testing::Test {
protected:
    // The log is reached through a static function and outlives a test, so entries left by an
    // earlier one would upset the exact comparisons below.
    void SetUp() override { Recorder::log().clear(); }
    enginetest::TempContent content;
    std::unique_ptr<engine::Engine> engine;
    engine::World& world() {
        if (!engine) {
            engine::AppInfo app;
            // The positions in this list are the numbers that loadScene takes: 0 is the menu, 1
            // the fight. validateContent reads the scenes named here, so both files have to exist
            // for it to pass.
            app.scenes = {"scenes/menu", "scenes/fight"};
            engine = enginetest::makeEngine(content.root(), std::move(app));
        }
        return engine->world();
    }
};

// The root's target and peer point into the template's own tree, while rig's target names another
// template; a copy has to treat the two kinds differently. Tests that load this text also write
// Prefabs/Other.json, since naming a template that does not exist is an error. The hand is
// inactive, which lets a test see that a copy keeps that flag.
const char* kFighter = R"({
  // A template: one root, paths start at its name.
  "name": "Fighter", "tag": "Enemy",
  "components": [ { "type": "Recorder", "label": "root", "target": "Fighter/rig/hand",
                    "peer": "Fighter/rig" } ],
  "children": [
    { "name": "rig", "position": [1, 2],
      "components": [ { "type": "Recorder", "label": "rig", "target": {"template": "Prefabs/Other"} } ],
      "children": [ { "name": "hand", "active": false } ] }
  ]
})";

// Manager stands first yet names Canvas and Canvas/Score, which come after it, so its handles can
// be resolved only once those objects exist. A plain path in peer yields the Recorder on that
// object, where the same kind of path in target yields the object itself.
TEST_F(Content, SceneLoadsObjectsFieldsAndReferencesThenRunsHooks) {
    content.write("Prefabs/Other.json", R"({"name": "Other"})");
    content.write("Texts/Hello.txt", "hello");
    content.write("scenes/menu.json", R"({
      "objects": [
        { "name": "Manager", "components": [
            { "type": "Recorder", "label": "m", "count": 3, "speed": 2.5, "text": "Texts/Hello",
              "target": "Canvas/Score", "peer": "Canvas", "targets": ["Canvas", "Canvas/Score", null] } ] },
        { "name": "Canvas", "rotation": [0, 180, 0], "components": [ { "type": "Recorder", "label": "c", "enabled": false } ],
          "children": [ { "name": "Score", "position": [1, 0, 0] } ] }
      ]
    })");
    engine::Scene& scene = world().loadSceneNow("scenes/menu");
    ASSERT_EQ(scene.roots.size(), 2u);
    auto* m = scene.roots[0]->getComponent<Recorder>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->count, 3);
    EXPECT_FLOAT_EQ(m->speed, 2.5f);
    ASSERT_TRUE(m->text);
    EXPECT_EQ(m->text->text, "hello");
    GameObject* score = world().find("Score");
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(m->target.get(), score);
    EXPECT_EQ(m->peer.get(), scene.roots[1]->getComponent<Recorder>());
    // The null entry keeps its slot as an empty handle, so the list has three elements, not two.
    ASSERT_EQ(m->targets.size(), 3u);
    EXPECT_FALSE(m->targets[2]);
    // Half a turn about the vertical axis mirrors the children.
    EXPECT_NEAR(score->position().x, -1.0f, 1e-5f);
    // Created hooks of the whole scene run before any enabled hook; the disabled one gets none.
    EXPECT_EQ(Recorder::log(), (std::vector<std::string>{"m:create", "c:create", "m:enable"}));
}

// Handles are compared by address: an inner one must point at the copy's own hand or rig, not at
// the template's. Left as they were, they would make a spawned copy act on the inactive template.
TEST_F(Content, CopyRedirectsInnerHandlesAndKeepsOuterOnes) {
    content.write("Prefabs/Fighter.json", kFighter);
    content.write("Prefabs/Other.json", R"({"name": "Other"})");
    GameObject* tmpl = world().loadTemplate("Prefabs/Fighter");
    ASSERT_NE(tmpl, nullptr);
    EXPECT_FALSE(tmpl->activeInHierarchy()) << "a template is an inactive tree";
    EXPECT_TRUE(Recorder::log().empty()) << "templates run no hooks";

    GameObject& parent = world().createObject("Spawner");
    parent.setLocalPosition({10, 0, 0});
    GameObject& copy = world().instantiate(*tmpl, &parent);
    EXPECT_TRUE(copy.activeInHierarchy());
    EXPECT_EQ(copy.parent(), &parent);
    EXPECT_EQ(copy.tag, "Enemy");
    auto* root = copy.getComponent<Recorder>();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->target.get(), copy.findChild("rig/hand"));
    EXPECT_EQ(root->peer.get(), copy.findChild("rig")->getComponent<Recorder>());
    EXPECT_FALSE(copy.findChild("rig/hand")->activeSelf());
    // Outside the copied tree: kept.
    auto* rig = copy.findChild("rig")->getComponent<Recorder>();
    // Loading the same template again gives the same object, so this call yields the address that
    // rig's handle got when Fighter was read.
    EXPECT_EQ(rig->target.get(), world().loadTemplate("Prefabs/Other"));
    // Spawner's 10 plus rig's local 1 gives 11; the root between them adds nothing.
    EXPECT_NEAR(copy.findChild("rig")->position().x, 11.0f, 1e-5f);

    // A copy of a copy: again redirected into the newest copy.
    GameObject& second = world().instantiate(copy, engine::Vec3{0, 5, 0}, engine::Vec3{0, 0, 0});
    // The source is now an active copy whose handles already point at its own rig. They have to be
    // redirected once more, or second would still name the hand of the first copy.
    EXPECT_EQ(second.getComponent<Recorder>()->target.get(), second.findChild("rig/hand"));
    EXPECT_NEAR(second.position().y, 5.0f, 1e-5f);
}

// The loaded template is a live object, and instantiate takes its state as it is at the call.
// Setting count to 42 between the two copies leaves the first at 0 and reaches the second.
TEST_F(Content, TemplateChangesReachLaterCopies) {
    content.write("Prefabs/Fighter.json", kFighter);
    content.write("Prefabs/Other.json", R"({"name": "Other"})");
    GameObject* tmpl = world().loadTemplate("Prefabs/Fighter");
    GameObject& before = world().instantiate(*tmpl);
    tmpl->getComponent<Recorder>()->count = 42;
    tmpl->name = "npc";
    GameObject& after = world().instantiate(*tmpl);
    EXPECT_EQ(before.getComponent<Recorder>()->count, 0);
    EXPECT_EQ(after.getComponent<Recorder>()->count, 42);
    EXPECT_EQ(after.name, "npc");
    EXPECT_EQ(world().loadTemplate("Prefabs/Fighter"), tmpl) << "loaded once";
}

// One broken menu scene and the words its error has to contain. Only a part is compared because
// the full message begins with the path of the temporary directory.
struct Broken {
    const char* text;
    const char* expected;  // a part of the message
};

class BrokenContent : public Content, public ::testing::WithParamInterface<Broken> {};

// FAIL returns from the test at once, so the check on scenes at the end is reached only after a
// ContentError was caught.
TEST_P(BrokenContent, NamesTheFileAndThePath) {
    content.write("scenes/menu.json", GetParam().text);
    try {
        world().loadSceneNow("scenes/menu");
        FAIL() << "broken content was accepted";
    } catch (const engine::ContentError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("menu.json"), std::string::npos) << message;
        EXPECT_NE(message.find(GetParam().expected), std::string::npos) << message;
    }
    EXPECT_TRUE(world().scenes().empty()) << "no half-built scene stays";
}

// GoogleTest finds this overload through the namespace of Broken and prints the expected words for
// a case instead of the struct's raw bytes.
void PrintTo(const Broken& b, std::ostream* os) {
    *os << b.expected;
}

// Places are JSON pointers: list positions count from 0, and within a name "~" is written ~0 and
// "/" ~1, so the field a/b~c appears as a~1b~0c. Values are not converted: the text "3" and the
// fraction 1.5 are both refused for a whole number. Text that does not parse has no tree to point
// into, so the last case expects a line instead, 3, where the doubled comma stands.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenContent,
    ::testing::Values(
        Broken{R"({"objects": [{"name": "a", "components": [{"type": "Nope"}]}]})",
               "/objects/0/components/0/type: unknown component type \"Nope\""},
        Broken{R"({"objects": [{"name": "a", "components": [{"type": "Recorder", "sped": 1}]}]})",
               "/objects/0/components/0/sped: unknown field \"sped\" of Recorder"},
        Broken{
            R"({"objects": [{"name": "a", "components": [{"type": "Recorder", "count": "3"}]}]})",
            "/objects/0/components/0/count: expected a whole number, got a text"},
        Broken{
            R"({"objects": [{"name": "a", "components": [{"type": "Recorder", "target": "a/missing"}]}]})",
            "/objects/0/components/0/target: no object at path \"a/missing\""},
        Broken{
            R"({"objects": [{"name": "a", "components": [{"type": "Recorder", "peer": "a"}], "children": [{"nam": "b"}]}]})",
            "/objects/0/children/0/nam: unknown member"},
        Broken{
            R"({"objects": [{"name": "a", "components": [{"type": "Recorder", "target": {"template": "Prefabs/None"}}]}]})",
            "no template \"Prefabs/None\""},
        Broken{
            R"({"objects": [{"name": "a", "components": [{"type": "Recorder", "peer": {"object": "a", "component": "Nope"}}]}]})",
            "/objects/0/components/0/peer: unknown component type \"Nope\""},
        Broken{
            R"({"objects": [{"name": "a", "components": [{"type": "Recorder", "peer": {"object": "b", "component": "Recorder"}}]}, {"name": "b"}]})",
            "/objects/0/components/0/peer: object \"b\" has no Recorder component"},
        Broken{
            R"({"objects": [{"name": "a", "components": [{"type": "Recorder", "text": "Texts/None"}]}]})",
            "/objects/0/components/0/text: no resource of the field's kind at \"Texts/None\""},
        Broken{R"({"objects": [{"name": "a", "components": [{"type": "Recorder", "a/b~c": 1}]}]})",
               "/objects/0/components/0/a~1b~0c: unknown field \"a/b~c\" of Recorder"},
        // Fields are read once every object exists, each at the pointer it was found at.
        Broken{
            R"({"objects": [{"name": "a", "children": [{"name": "b", "components": [{"type": "Recorder", "count": 1.5}]}]}, {"name": "c"}]})",
            "/objects/0/children/0/components/0/count: expected a whole number, got a fraction"},
        Broken{R"([])", "menu.json: /: a scene file holds an object"},
        Broken{"{\n  \"objects\": [\n    {\"name\": \"a\",,}\n  ]\n}", "menu.json:3:"}));

// A template file is itself the root object, so the pointer starts at /scale, with no /objects/0
// before it.
TEST_F(Content, BrokenTemplateNamesItsOwnFile) {
    content.write("Prefabs/Bad.json", R"({"name": "Bad", "scale": "big"})");
    try {
        world().loadTemplate("Prefabs/Bad");
        FAIL();
    } catch (const engine::ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("Bad.json: /scale: expected a vector"),
                  std::string::npos)
            << e.what();
    }
}

// loadSceneNow builds at once, while loadScene only asks: until step runs, isDone stays false and
// the new objects cannot be found. OnTop then leaves the menu in place, whereas Alone clears both
// scenes before the new one is built.
TEST_F(Content, SceneLoadsCompleteAtTheNextFrameAloneOrOnTop) {
    content.write(
        "scenes/menu.json",
        R"({"objects": [{"name": "Menu", "components": [{"type": "Recorder", "label": "menu"}]}]})");
    content.write("scenes/fight.json", R"({"objects": [{"name": "Root", "tag": "GameMode"}]})");
    world().loadSceneNow("scenes/menu", engine::LoadMode::Alone, 0);
    engine::SceneLoad load = world().loadScene(1, engine::LoadMode::OnTop);
    EXPECT_FALSE(load.isDone());
    EXPECT_EQ(world().findWithTag("GameMode"), nullptr);
    engine->step();
    EXPECT_TRUE(load.isDone());
    EXPECT_NE(world().findWithTag("GameMode"), nullptr);
    EXPECT_NE(world().find("Menu"), nullptr);

    // Drops what the first menu logged while it was loaded and stepped, so the list below holds
    // the entries of this one reload.
    Recorder::log().clear();
    world().loadScene(0, engine::LoadMode::Alone);
    engine->step();
    EXPECT_EQ(world().findWithTag("GameMode"), nullptr) << "a load alone removes every scene";
    EXPECT_EQ(world().scenes().size(), 1u);
    // The old menu goes, the new one is made and starts in this same frame.
    EXPECT_EQ(Recorder::log(),
              (std::vector<std::string>{"menu:disable", "menu:destroy", "menu:create",
                                        "menu:enable", "menu:first", "menu:frame", "menu:after"}));
}

TEST_F(Content, ASequenceAwaitsASceneLoad) {
    content.write("scenes/menu.json",
                  R"({"objects": [{"name": "Loader", "components": [{"type": "Recorder"}]}]})");
    content.write("scenes/fight.json", R"({"objects": [{"name": "Root", "tag": "GameMode"}]})");
    world().loadSceneNow("scenes/menu", engine::LoadMode::Alone, 0);
    auto* loader = world().find("Loader")->getComponent<Recorder>();
    GameObject* found = nullptr;
    // The lambda captures nothing and takes its data as arguments, which live in the coroutine's
    // frame across the co_await. Both are references, so the world and found have to outlast the
    // sequence.
    auto load = [](engine::World& w, GameObject*& out) -> engine::Sequence {
        // OnTop keeps the menu scene, and with it the Loader whose Recorder started this sequence.
        // The lookup after the wait relies on the new scene's objects being there by then.
        co_await w.loadScene(1, engine::LoadMode::OnTop);
        out = w.findWithTag("GameMode");
    };
    loader->startSequence("loadGameMode", load(world(), found));
    EXPECT_EQ(found, nullptr);
    engine->step();  // the load completes at the start of this frame; the sequence sees it now
    EXPECT_NE(found, nullptr);
}

// Three rounds run on one world: a missing scene file, a valid set, then a scene whose object has
// a number for a name. The check reads fight.json anew in each, so a pass does not hide a later
// error.
TEST_F(Content, ValidationReadsEveryTemplateAndSceneWithoutRunningThem) {
    content.write("Prefabs/Fighter.json", kFighter);
    content.write("Prefabs/Other.json", R"({"name": "Other"})");
    content.write("scenes/menu.json",
                  R"({"objects": [{"name": "M", "components": [{"type": "Recorder"}]}]})");
    // The second of the program's scenes is missing, and would be missed only when it is loaded.
    try {
        world().validateContent();
        // ADD_FAILURE records the failure and goes on, unlike FAIL, so the later rounds still run.
        ADD_FAILURE() << "content without scenes/fight.json was taken";
    } catch (const engine::ContentError& e) {
        // The whole message is compared: without a file there is no place inside it to name, just
        // its path.
        EXPECT_EQ(std::string(e.what()),
                  (content.root() / "scenes/fight").string() + ".json: no such scene file");
    }
    content.write("scenes/fight.json", R"({"objects": []})");
    world().validateContent();
    EXPECT_TRUE(Recorder::log().empty());
    EXPECT_TRUE(world().scenes().empty());
    content.write("scenes/fight.json", R"({"objects": [{"name": 5}]})");
    EXPECT_THROW(world().validateContent(), engine::ContentError);
}

// The first scene is read once: the load that follows the check builds from the tree the check
// read, whatever the file holds by then; any later load reads its file again.
TEST_F(Content, TheFirstSceneLoadsFromTheReadingOfTheCheck) {
    content.write("scenes/menu.json", R"({"objects": [{"name": "Checked"}]})");
    content.write("scenes/fight.json", R"({"objects": [{"name": "Fight"}]})");
    world().validateContent();
    // Both files change after the check, so an object's name tells which reading a load used:
    // Checked comes from the check, OnDisk from the file.
    content.write("scenes/menu.json", R"({"objects": [{"name": "OnDisk"}]})");
    content.write("scenes/fight.json", R"({"objects": [{"name": "FightOnDisk"}]})");
    world().loadSceneNow("scenes/menu");
    EXPECT_NE(world().find("Checked"), nullptr);
    EXPECT_EQ(world().find("OnDisk"), nullptr);
    // Fight was checked too, yet its load finds the file's new text, not what the check read.
    world().loadSceneNow("scenes/fight");
    EXPECT_NE(world().find("FightOnDisk"), nullptr);
    world().loadSceneNow("scenes/menu");
    EXPECT_NE(world().find("OnDisk"), nullptr) << "a second load reads the file";

    world().validateContent();
    world().loadSceneNow("scenes/fight");
    world().loadSceneNow("scenes/menu");
    EXPECT_NE(world().find("OnDisk"), nullptr) << "another load in between lets the reading go";
}

}  // namespace
