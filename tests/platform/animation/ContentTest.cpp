/*
 * Checks that loading a scene pulls in its animator controller and that controller's clips, and
 * that a mistake in any of the three is reported with its file and place. The fixture writes a
 * good clip, controller and scene, which refer to each other by content path without extension.
 * The first test loads them as they are. The broken cases replace one file before the load, so the
 * message can only come from following the chain from the scene down to that file.
 */
#include <ostream>
#include <string>

#include "AnimationTest.h"
#include "platform/resources/ContentError.h"

using engine::Animator;
using engine::GameObject;

namespace animationtest {
namespace {

// The single key sets the flag from time 0 on, so one frame of playback is enough to open a door
// that starts shut.
const char* kClip = R"({
  "length": 1,
  "curves": [ {"component": "TestDoor", "property": "isOpen", "keys": [{"time": 0, "value": true}]} ],
  "events": [ {"time": 0.5, "component": "TestDoor", "operation": "knock", "int": 1} ]
})";

// The comment line is inside the string and reaches the parser, so every test that loads this
// controller also needs comments to be accepted. No default state is given, and the first one
// listed, "idle", is expected to play.
const char* kController = R"({
  // Comments are welcome, as in every content file.
  "parameters": [ {"name": "Speed", "type": "float"} ],
  "states": [ {"name": "idle", "clip": "Animations/Clip"},
              {"name": "walk", "clip": "Animations/Clip", "speed": 2} ],
  "transitions": [ {"from": "idle", "to": "walk", "when": [{"parameter": "Speed", "is": ">", "value": 0.1}]} ]
})";

// Both settings differ from what an animator has when nothing is set, so the test can tell that
// they were read from the scene.
const char* kScene = R"({"objects": [ {"name": "Door", "components": [
  {"type": "TestDoor"},
  {"type": "Animator", "controller": "Animations/Door", "realTime": true, "speed": 0.5} ]} ]})";

class Content : public AnimationTest {
protected:
    void SetUp() override {
        write("Animations/Clip.json", kClip);
        write("Animations/Door.controller.json", kController);
        write("scenes/menu.json", kScene);
    }
};

TEST_F(Content, ASceneNamesItsControllerByPath) {
    // Before the first frame, so before anything made the animation system.
    world().loadSceneNow("scenes/menu");
    GameObject* door = world().find("Door");
    ASSERT_NE(door, nullptr);
    auto* a = door->getComponent<Animator>();
    ASSERT_NE(a, nullptr);
    // Stops here when the controller is missing, because the next line reads through it.
    ASSERT_TRUE(a->controller);
    EXPECT_EQ(a->controller->path, "Animations/Door");
    EXPECT_TRUE(a->realTime);
    EXPECT_FLOAT_EQ(a->speed, 0.5f);
    engine().step();
    EXPECT_EQ(a->currentStateName(), "idle");
    EXPECT_TRUE(door->getComponent<TestDoor>()->isOpen);
}

struct Broken {
    const char* file;  // content path written over the good one
    const char* text;
    const char* expected;  // a part of the message
};

// Inherits the good content from Content::SetUp, which runs before the test body, so each case
// differs from working content in one file only.
class BrokenContent : public Content, public ::testing::WithParamInterface<Broken> {};

TEST_P(BrokenContent, NamesTheFileAndThePath) {
    // Replaces the whole file, and must come before the load that reads it.
    write(GetParam().file, GetParam().text);
    try {
        world().loadSceneNow("scenes/menu");
        FAIL() << "broken content was accepted";
    } catch (const engine::ContentError& e) {
        // The exception is caught by hand because its text matters, not just its type. Only a part
        // is looked for, so a case may leave out how the message begins or ends.
        EXPECT_NE(std::string(e.what()).find(GetParam().expected), std::string::npos) << e.what();
    }
}

// GoogleTest finds this by its argument's namespace and uses it to show the parameter. Without it
// a failing case would be shown as the raw bytes of three pointers.
void PrintTo(const Broken& b, std::ostream* os) {
    *os << b.expected;
}

// These must stay the paths that SetUp writes, or a broken text would land beside the good file
// and the load would succeed.
const char* const kClipFile = "Animations/Clip.json";
const char* const kControllerFile = "Animations/Door.controller.json";

// The misspelt names are deliberate. The place is a path of member names and indices from 0: with
// key times 1 and 0.5 the second key is the one out of order, hence /keys/1/time. A slash within a
// member name is written ~1, so that "a/b" is not taken for two steps, and a mistake in the
// outermost value is placed at "/".
INSTANTIATE_TEST_SUITE_P(
    Clips, BrokenContent,
    ::testing::Values(
        Broken{kClipFile,
               R"({"curves": [{"property": "postion.x", "keys": [{"time": 0, "value": 1}]}]})",
               "Clip.json: /curves/0/property: unknown property \"postion.x\""},
        Broken{
            kClipFile,
            R"({"curves": [{"component": "Nope", "property": "x", "keys": [{"time": 0, "value": 1}]}]})",
            "Clip.json: /curves/0/component: unknown component type \"Nope\""},
        Broken{
            kClipFile,
            R"({"curves": [{"component": "TestDoor", "property": "isShut", "keys": [{"time": 0, "value": true}]}]})",
            "Clip.json: /curves/0/property: TestDoor has no field \"isShut\""},
        Broken{
            kClipFile,
            R"({"curves": [{"component": "TestDoor", "property": "isOpen", "keys": [{"time": 0, "value": 1}]}]})",
            "Clip.json: /curves/0/keys/0/value: expected a flag"},
        Broken{
            kClipFile,
            R"({"curves": [{"property": "scale.x", "keys": [{"time": 1, "value": 1}, {"time": 0.5, "value": 2}]}]})",
            "Clip.json: /curves/0/keys/1/time: keys must be in time order"},
        Broken{
            kClipFile,
            R"({"curves": [{"property": "position", "keys": [{"time": 0, "value": [0, 0]}, {"time": 1, "value": [1, 1, 1]}]}]})",
            "Clip.json: /curves/0/keys/1/value: every key of a curve needs a value of the same "
            "shape"},
        Broken{kClipFile,
               R"({"events": [{"time": 0, "component": "TestDoor", "operation": "slam"}]})",
               "Clip.json: /events/0/operation: TestDoor has no operation \"slam\""},
        Broken{
            kClipFile,
            R"({"events": [{"time": 0, "component": "TestDoor", "operation": "knock", "text": "twice"}]})",
            "Clip.json: /events/0/text: operation \"knock\" of TestDoor takes a whole number"},
        Broken{
            kClipFile,
            R"({"length": 1, "events": [{"time": 2, "component": "TestDoor", "operation": "ring"}]})",
            "Clip.json: /events/0/time: the event comes after the end of the clip"},
        Broken{kClipFile, R"({"curves": 3})",
               "Clip.json: /curves: expected a list of curves, got a whole number"},
        Broken{
            kClipFile,
            R"({"curves": [{"property": "position.x", "keys": [{"time": 0, "value": 1}], "a/b": 1}]})",
            "Clip.json: /curves/0/a~1b: unknown member \"a/b\" of a curve"},
        Broken{kClipFile, R"([1])", "Clip.json: /: expected a clip object, got a list"}));

// References between parts are checked at load: a transition's target, a condition's parameter,
// the default state and a state's clip must all exist. Text that cannot be parsed has no path to
// name, so that case expects a line instead: the stray comma is on the second line, hence ":2:".
// The last case breaks the scene itself, one step further up the chain.
INSTANTIATE_TEST_SUITE_P(
    Controllers, BrokenContent,
    ::testing::Values(
        Broken{
            kControllerFile,
            R"({"states": [{"name": "idle"}], "transitions": [{"from": "idle", "to": "wlak", "exitTime": 1}]})",
            "Door.controller.json: /transitions/0/to: unknown state \"wlak\""},
        Broken{kControllerFile, R"({"states": [{"name": "idle", "clip": "Animations/Missing"}]})",
               "Door.controller.json: /states/0/clip: no resource of the field's kind at "
               "\"Animations/Missing\""},
        Broken{
            kControllerFile,
            R"({"states": [{"name": "idle"}], "transitions": [{"from": "*", "to": "idle", "when": [{"parameter": "Sped", "is": ">", "value": 1}]}]})",
            "Door.controller.json: /transitions/0/when/0/parameter: unknown parameter \"Sped\""},
        Broken{kControllerFile,
               R"({"parameters": [{"name": "Speed", "type": "float"}], "states": [{"name": "idle"}],
                  "transitions": [{"from": "*", "to": "idle", "when": [{"parameter": "Speed", "is": "==", "value": 1}]}]})",
               "Door.controller.json: /transitions/0/when/0/is: a float parameter is tested with > "
               "or <"},
        Broken{kControllerFile,
               R"({"states": [{"name": "idle"}], "transitions": [{"from": "idle", "to": "idle"}]})",
               "Door.controller.json: /transitions/0: a transition needs \"when\" or \"exitTime\""},
        Broken{kControllerFile, R"({"states": [{"name": "idle"}], "defaultState": "walk"})",
               "Door.controller.json: /defaultState: unknown state \"walk\""},
        Broken{kControllerFile, "{\n  \"states\": [,]\n}", "Door.controller.json:2:"},
        Broken{
            "scenes/menu.json",
            R"({"objects": [{"name": "Door", "components": [{"type": "Animator", "controller": "Animations/Nope"}]}]})",
            "menu.json: /objects/0/components/0/controller: no resource of the field's kind"}));

}  // namespace
}  // namespace animationtest
