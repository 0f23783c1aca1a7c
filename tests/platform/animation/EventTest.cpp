/*
 * Checks when clip events call operations on a component: once per pass, in time order, and not
 * while the animator is stopped. TestDoor writes down each call, so the tests compare its list
 * after running a chosen number of seconds in frames of a chosen length. Long frames matter as
 * much as short ones, since a single frame may pass several events or several rounds of a loop.
 */
#include <functional>
#include <string>
#include <vector>

#include "AnimationTest.h"

using engine::Animator;
using engine::GameObject;

namespace animationtest {
namespace {

class Events : public AnimationTest {
protected:
    void SetUp() override {
        write("Animations/Knock.json", R"({
          "length": 1,
          "events": [ {"time": 0.5, "component": "TestDoor", "operation": "knock", "int": 1} ]
        })");
        // Listed out of time order on purpose, so that calls made in file order would be noticed.
        write("Animations/Chatter.json", R"({
          "length": 0.4,
          "events": [ {"time": 0.3, "component": "TestDoor", "operation": "knock", "int": 3},
                      {"time": 0.1, "component": "TestDoor", "operation": "ring"},
                      {"time": 0.2, "component": "TestDoor", "operation": "say", "text": "hello"} ]
        })");
        write("Animations/Door.controller.json", R"({
          "states": [ {"name": "once", "clip": "Animations/Knock"},
                      {"name": "loop", "clip": "Animations/Knock", "loop": true},
                      {"name": "chatter", "clip": "Animations/Chatter", "loop": true},
                      {"name": "quiet"} ]
        })");
    }

    GameObject& door() {
        GameObject& o = world().createObject("Door");
        o.addComponent<TestDoor>();
        return o;
    }
};

// One way of playing a state and the number of knocks it must give. Speed scales clip time, while
// frame and seconds are the time the engine is given.
struct Passing {
    const char* state;
    float speed;
    double frame, seconds;
    std::size_t knocks;
};

class EventPassing : public Events, public ::testing::WithParamInterface<Passing> {};

TEST_P(EventPassing, FiresOnceEachTimePlaybackPassesIt) {
    const Passing& p = GetParam();
    GameObject& o = door();
    Animator& a = animate(o, "Animations/Door");
    a.speed = p.speed;
    a.play(p.state);
    run(p.seconds, p.frame);
    EXPECT_EQ(o.getComponent<TestDoor>()->heard.size(), p.knocks);
}

// Gives failing cases a readable name; GoogleTest finds it because it shares the namespace of
// Passing.
void PrintTo(const Passing& p, std::ostream* os) {
    *os << p.state << " at speed " << p.speed << ", frames of " << p.frame << " s for " << p.seconds
        << " s";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EventPassing,
    ::testing::Values(Passing{"once", 1, 1.0 / 60, 2, 1}, Passing{"once", 3, 1.0 / 60, 2, 1},
                      Passing{"once", 0.1f, 1.0 / 30, 6, 1},
                      // A frame that ends exactly on the event leaves it to the next frame.
                      Passing{"once", 1, 0.5, 2, 1}, Passing{"once", 1, 3, 3, 1},
                      Passing{"once", 1, 1.0 / 60, 0.45, 0},
                      // Passes at 0.5, 1.5, 2.5 and 3.5 in one frame.
                      Passing{"loop", 1, 3.6, 3.6, 4},
                      // At speed 3, passes every third of a second from a sixth on.
                      Passing{"loop", 3, 1.0 / 60, 2, 6}, Passing{"loop", 1, 0.25, 2.5, 2}));

TEST_F(Events, NoneFireWhileTheAnimatorIsOffOrItsObjectInactive) {
    GameObject& o = door();
    auto& heard = o.getComponent<TestDoor>()->heard;
    Animator& a = animate(o, "Animations/Door");
    a.play("once");
    run(0.25);
    a.setEnabled(false);
    run(1);
    EXPECT_TRUE(heard.empty());
    EXPECT_NEAR(a.normalizedTime(), 0.25f, 1e-4f) << "frozen where it was turned off";
    a.setEnabled(true);
    run(0.2);
    o.setActive(false);
    run(1);
    EXPECT_TRUE(heard.empty());
    o.setActive(true);
    run(0.1);
    EXPECT_EQ(heard.size(), 1u) << "resumed from 0.45 s and passed 0.5 s";
}

TEST_F(Events, PassesInOneLongFrameComeInTimeOrderWithTheirArguments) {
    GameObject& o = door();
    animate(o, "Animations/Door").play("chatter");
    // One frame covers two rounds of the 0.4 s clip, with calls due at 0.1, 0.2, 0.3, 0.5, 0.6 and
    // 0.7 s.
    run(0.8, 0.8);
    EXPECT_EQ(
        o.getComponent<TestDoor>()->heard,
        (std::vector<std::string>{"ring", "say hello", "knock 3", "ring", "say hello", "knock 3"}));
}

TEST_F(Events, AnOperationThatStopsTheAnimatorEndsTheEventsOfItsFrame) {
    struct Case {
        const char* what;
        std::function<void(GameObject&, Animator&)> whenKnocked;
        bool survives;
    };
    const std::vector<Case> cases = {
        {"turned off", [](GameObject&, Animator& a) { a.setEnabled(false); }, true},
        {"another state", [](GameObject&, Animator& a) { a.play("quiet"); }, true},
        {"destroyed at once", [this](GameObject& o, Animator&) { world().destroyImmediate(o); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& o = door();
        // Turns false once the object is destroyed, when the plain references o, a and d may no
        // longer be used.
        const engine::Ref<GameObject> alive(&o);
        auto* d = o.getComponent<TestDoor>();
        Animator& a = animate(o, "Animations/Door");
        a.play("chatter");
        // Captures loop variables by reference, which holds because the door is gone before the
        // iteration ends. The callback may destroy the door that calls it, as knock runs a copy.
        d->whenKnocked = [&o, &a, &c] { c.whenKnocked(o, a); };
        // The knock at 0.3 s stops it; the ring at 0.5 s never comes.
        run(0.8, 0.8);
        // Must come before d is read, since d dangles if the door did not survive.
        ASSERT_EQ(static_cast<bool>(alive), c.survives);
        if (!c.survives) continue;
        EXPECT_EQ(d->heard, (std::vector<std::string>{"ring", "say hello", "knock 3"}));
        // Removes the surviving door, so that the next case starts without it.
        world().destroyImmediate(o);
    }
}

}  // namespace
}  // namespace animationtest
