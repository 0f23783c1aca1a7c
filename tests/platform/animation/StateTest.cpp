/*
 * Checks how an animator moves between states: direct play, cross-fades, transitions driven by
 * parameters, and requests for names that do not exist. The clips move only the object's x, so the
 * position alone tells which state is showing and how far a fade has come. The Moves controller
 * has no transitions and is steered by calls, while Fighter changes state by its own rules as
 * frames run.
 */
#include <string>
#include <vector>

#include "AnimationTest.h"
#include "platform/log/Warn.h"

using engine::Animator;
using engine::GameObject;

namespace animationtest {
namespace {

class States : public AnimationTest {
protected:
    void SetUp() override {
        // Left holds x at -1 and Right at 1, so during a fade x gives the weights directly: 0
        // means half of each.
        write("Animations/Left.json", R"({
          "length": 1,
          "curves": [ {"property": "position.x", "keys": [{"time": 0, "value": -1}]} ],
          "events": [ {"time": 0.9, "component": "TestDoor", "operation": "knock", "int": 1} ]
        })");
        write("Animations/Right.json", R"({
          "length": 1,
          "curves": [ {"property": "position.x", "keys": [{"time": 0, "value": 1}]} ],
          "events": [ {"time": 0.1, "component": "TestDoor", "operation": "knock", "int": 2} ]
        })");
        // No length is given, so the last key ends the clip at one second, and x is ten times the
        // normalised time.
        write("Animations/Ramp.json", R"({
          "curves": [ {"property": "position.x",
                       "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 10}]} ]
        })");
        write("Animations/Moves.controller.json", R"({
          "states": [ {"name": "left", "clip": "Animations/Left", "loop": true},
                      {"name": "right", "clip": "Animations/Right", "loop": true},
                      {"name": "ramp", "clip": "Animations/Ramp"} ]
        })");
        // The default state is listed second, so simply taking the first would be noticed. A
        // condition without "is" asks for equality, and all conditions of one transition must hold
        // together.
        write("Animations/Fighter.controller.json", R"({
          "parameters": [ {"name": "Speed", "type": "float"}, {"name": "State", "type": "int"},
                          {"name": "Guard", "type": "bool", "default": true} ],
          "states": [ {"name": "walking", "clip": "Animations/Right", "loop": true},
                      {"name": "idle", "clip": "Animations/Left", "loop": true},
                      {"name": "struck", "clip": "Animations/Ramp"} ],
          "defaultState": "idle",
          "transitions": [
            {"from": "idle", "to": "walking", "duration": 0.5,
             "when": [{"parameter": "Speed", "is": ">", "value": 0.1},
                      {"parameter": "Guard", "value": true}]},
            {"from": "walking", "to": "idle", "when": [{"parameter": "Speed", "is": "<", "value": 0.1}]},
            {"from": "*", "to": "struck", "when": [{"parameter": "State", "value": 2}]},
            {"from": "struck", "to": "idle", "exitTime": 1}
          ]
        })");
    }

    // The clips' events call TestDoor, so each object needs one. The name matters where a test
    // looks for it in a warning.
    GameObject& fighter(const char* name = "Fighter") {
        GameObject& o = world().createObject(name);
        o.addComponent<TestDoor>();
        return o;
    }
    static float x(const GameObject& o) { return o.localPosition().x; }
};

TEST_F(States, ACrossFadeBlendsIntoTheNewStateAndHearsOnlyItsEvents) {
    GameObject& o = fighter();
    Animator& a = animate(o, "Animations/Moves");
    a.play("left");
    run(0.7);
    EXPECT_FLOAT_EQ(x(o), -1);
    a.crossFade("right", 0.5f);  // half of one play of "left": half a second
    EXPECT_TRUE(a.isInTransition());
    EXPECT_EQ(a.currentStateName(), "right");
    // "left" reaches 0.95 s here, past its knock, while "right" reaches 0.25 s and passes its own.
    run(0.25);
    EXPECT_NEAR(x(o), 0, 1e-3f) << "half way between -1 and 1";
    run(0.3);
    EXPECT_FALSE(a.isInTransition());
    EXPECT_EQ(a.currentStateName(), "right");
    EXPECT_FLOAT_EQ(x(o), 1);
    // "left" passed its knock at 0.9 s while fading out; "right" passed its own at 0.1 s.
    EXPECT_EQ(o.getComponent<TestDoor>()->heard, (std::vector<std::string>{"knock 2"}));
}

TEST_F(States, AFadeInterruptedByAnotherStartsFromThePoseAsItStands) {
    GameObject& o = fighter();
    Animator& a = animate(o, "Animations/Moves");
    a.play("left");
    run(0.1);
    a.crossFade("right", 0.5f);
    run(0.25);
    // The first fade is half done, so x is 0 here. Starting from the full pose of "right" instead
    // would give 0.75 - 0.25 = 0.5 after a quarter of the new fade.
    a.crossFade("left", 1.0f);  // one play of "right": a second
    run(0.25);
    EXPECT_NEAR(x(o), -0.25f, 1e-3f) << "a quarter of the way from 0 back to -1";
    run(1);
    EXPECT_FALSE(a.isInTransition());
    EXPECT_FLOAT_EQ(x(o), -1);
}

TEST_F(States, PlayStartsAtTheNormalisedTimeAskedAndTurningOffFreezesThePose) {
    GameObject& o = fighter();
    Animator& a = animate(o, "Animations/Moves");
    a.play("ramp", 0.2f);
    EXPECT_EQ(a.currentStateName(), "ramp");
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.2f);
    // The state and its time change at once, but the pose is checked after a frame; a very short
    // one adds only 0.01 to x.
    run(0.001);
    EXPECT_NEAR(x(o), 2.01f, 1e-3f);
    a.setEnabled(false);
    run(0.5);
    EXPECT_NEAR(x(o), 2.01f, 1e-3f);
    a.setEnabled(true);
    // Goes on from 0.201 s, not from the time that passed while it was off: 10 x 0.501 = 5.01.
    run(0.3);
    EXPECT_NEAR(x(o), 5.01f, 1e-3f);
    a.play("ramp");
    run(0.001);
    EXPECT_NEAR(x(o), 0.01f, 1e-3f) << "playing the state that plays starts it again";
}

TEST_F(States, RealTimeAnimatorsMoveWhileGameTimeAlmostStands) {
    world().clock().setTimeScale(0.0001f);
    GameObject& screen = fighter("Screen");
    GameObject& body = fighter("Body");
    Animator& onScreen = animate(screen, "Animations/Moves");
    onScreen.realTime = true;
    onScreen.play("ramp");
    animate(body, "Animations/Moves").play("ramp");
    // Half a second of real time is only 0.00005 s of game time here, which moves the body by
    // 0.0005.
    run(0.5);
    EXPECT_NEAR(x(screen), 5, 1e-3f);
    EXPECT_LT(x(body), 1e-3f);
}

TEST_F(States, TransitionsFollowTheParameters) {
    GameObject& o = fighter();
    Animator& a = animate(o, "Animations/Fighter");
    EXPECT_EQ(a.currentStateName(), "idle");
    EXPECT_TRUE(a.getBool("Guard")) << "its default";
    a.setFloat("Speed", 0.05f);
    run(0.1);
    EXPECT_EQ(a.currentStateName(), "idle");

    a.setFloat("Speed", 0.2f);
    a.setBool("Guard", false);
    run(0.1);
    EXPECT_EQ(a.currentStateName(), "idle") << "every condition must hold";
    a.setBool("Guard", true);
    // A single frame, so that the half-second fade is still under way when checked.
    engine().step();
    EXPECT_EQ(a.currentStateName(), "walking");
    EXPECT_TRUE(a.isInTransition());
    EXPECT_FLOAT_EQ(a.getFloat("Speed"), 0.2f);

    // The change to "struck" also has to break into the fade begun one frame earlier.
    a.setInt("State", 2);
    engine().step();
    EXPECT_EQ(a.currentStateName(), "struck") << "from any state";
    run(0.5);
    EXPECT_EQ(a.currentStateName(), "struck") << "not again into itself, and not before its exit";
    // Both values are put back before the exit, because State 2 would strike again from "idle" and
    // a Speed above 0.1 would lead on to "walking".
    a.setInt("State", 0);
    a.setFloat("Speed", 0);
    run(0.6);
    EXPECT_EQ(a.currentStateName(), "idle") << "once played to its end";
}

TEST_F(States, AnUnknownStateOrParameterChangesNothingAndIsWarnedOnce) {
    // Must exist before the calls whose warnings it collects.
    engine::WarningCapture warnings;
    GameObject& o = fighter("Brawler");
    Animator& a = animate(o, "Animations/Fighter");
    a.play("struck");
    a.play("strcuk");
    a.crossFade("strcuk", 0.5f);
    a.setFloat("Sped", 1);
    // "Speed" is declared as a float, so setting it as an int is refused and its value stays 0.
    a.setInt("Speed", 1);
    EXPECT_EQ(a.currentStateName(), "struck");
    EXPECT_FALSE(a.isInTransition());
    EXPECT_FLOAT_EQ(a.getFloat("Speed"), 0);
    EXPECT_EQ(warnings.count("animator of \"Brawler\": has no state \"strcuk\""), 1);
    EXPECT_EQ(warnings.count("animator of \"Brawler\": has no parameter \"Sped\""), 1);
    EXPECT_EQ(
        warnings.count("animator of \"Brawler\": has a parameter of another type named \"Speed\""),
        1);
    // Four wrong calls give three warnings, as the misspelt state is asked for twice.
    EXPECT_EQ(warnings.warnings().size(), 3u);
}

}  // namespace
}  // namespace animationtest
