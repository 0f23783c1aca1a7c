/*
 * Follows objects and components from creation to destruction and compares the hooks that ran,
 * through the shared Recorder log, with the expected order. Adding a component to an active object
 * runs its created and enabled hooks at once; stepping the engine then runs the first-frame,
 * every-frame and after-frame hooks as separate phases across the components. Further tests cover
 * handles, sequences, sibling order, finds, calls by name and single instances. The death tests
 * check that code inside a running hook cannot destroy its own component or object at once.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "Recorder.h"
#include "TestWorld.h"
#include "platform/core/Instance.h"
#include "platform/core/Reflection.h"
#include "platform/core/WorldAccess.h"
#include "platform/log/Warn.h"

using engine::GameObject;
using engine::Ref;
using enginetest::Recorder;

namespace {

// Adds a recorder to `o` with `label`, as content does: fields first, hooks after.
Recorder& addRecorder(GameObject& o, const std::string& label) {
    auto r = std::make_unique<Recorder>();
    r->label = label;
    // Ownership passes to the object, so `r` is empty afterwards. addComponent returns the base
    // type, and the cast holds because a Recorder was handed in.
    return static_cast<Recorder&>(o.addComponent(std::move(r)));
}

// A component that makes another component during its every-frame hook, once.
class Spawner : public engine::Component {
public:
    // Keeps the hook from adding another recorder on each later frame.
    bool done = false;

protected:
    void onFrame() override {
        Recorder::log().push_back("s:frame");
        if (done) return;
        done = true;
        auto r = std::make_unique<Recorder>();
        r->label = "late";
        gameObject().addComponent(std::move(r));
    }
};

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { Recorder::log().clear(); }
    std::unique_ptr<engine::Engine> engine = enginetest::makeEngine();
    engine::World& world = engine->world();
};

// Each phase visits both components before the next one starts, so "b:first" comes before
// "a:frame". The second step shows that the first-frame hook runs once.
TEST_F(Lifecycle, FrameRunsHooksInOrderAcrossComponents) {
    GameObject& a = world.createObject("a");
    GameObject& b = world.createObject("b");
    addRecorder(a, "a");
    addRecorder(b, "b");
    EXPECT_EQ(Recorder::log(),
              (std::vector<std::string>{"a:create", "a:enable", "b:create", "b:enable"}));
    Recorder::log().clear();
    engine->step();
    EXPECT_EQ(Recorder::log(), (std::vector<std::string>{"a:first", "b:first", "a:frame", "b:frame",
                                                         "a:after", "b:after"}));
    Recorder::log().clear();
    engine->step();
    EXPECT_EQ(Recorder::log(),
              (std::vector<std::string>{"a:frame", "b:frame", "a:after", "b:after"}));
}

TEST_F(Lifecycle, ComponentMadeDuringAFrameStartsOnTheNextFrame) {
    GameObject& o = world.createObject("o");
    o.addComponent<Spawner>();
    engine->step();
    // The new component gets its created and enabled hooks inside the running hook, but not even
    // the after-frame hook of this frame. Its first-frame hook opens the next one.
    EXPECT_EQ(Recorder::log(), (std::vector<std::string>{"s:frame", "late:create", "late:enable"}));
    Recorder::log().clear();
    engine->step();
    EXPECT_EQ(Recorder::log(),
              (std::vector<std::string>{"late:first", "s:frame", "late:frame", "late:after"}));
}

TEST_F(Lifecycle, InactiveObjectsRunNoHooksAndWakeWithTheirEnabledHooks) {
    GameObject& parent = world.createObject("parent");
    GameObject& child = world.createObject("child", &parent);
    // Must come before the recorder is added: on an active object the created hook would run
    // straight away.
    parent.setActive(false);
    Recorder& r = addRecorder(child, "c");
    EXPECT_TRUE(Recorder::log().empty()) << "no hook on an inactive object, not even created";
    engine->step();
    EXPECT_TRUE(Recorder::log().empty());
    EXPECT_FALSE(child.activeInHierarchy());
    // The child's own flag is untouched; it is inactive only because of its parent.
    EXPECT_TRUE(child.activeSelf());

    parent.setActive(true);
    EXPECT_EQ(Recorder::log(), (std::vector<std::string>{"c:create", "c:enable"}));
    Recorder::log().clear();
    // Disabled before it has seen a frame, so its first-frame hook is still owed. It runs after
    // the component is enabled again, and the created hook does not repeat.
    r.setEnabled(false);
    engine->step();
    EXPECT_EQ(Recorder::log(), (std::vector<std::string>{"c:disable"}));
    Recorder::log().clear();
    r.setEnabled(true);
    engine->step();
    EXPECT_EQ(Recorder::log(),
              (std::vector<std::string>{"c:enable", "c:first", "c:frame", "c:after"}));
}

// An enabled hook that wakes another object: the inner activation has hooks of its own, and
// the outer one still reaches every component after it.
TEST_F(Lifecycle, AnActivationInsideAnEnabledHookLeavesTheOuterOneWhole) {
    class Waker : public engine::Component {
    public:
        Ref<GameObject> target;

    protected:
        void onEnable() override { target.get()->setActive(true); }
    };
    GameObject& other = world.createObject("other");
    other.setActive(false);
    addRecorder(other, "x");
    GameObject& parent = world.createObject("parent");
    parent.setActive(false);
    GameObject& first = world.createObject("first", &parent);
    // The waker is the first component on the first child, so `other` is woken while "a" and "b"
    // still wait for their enabled hooks. The waker itself logs nothing.
    first.addComponent<Waker>().target = &other;
    addRecorder(first, "a");
    addRecorder(world.createObject("second", &parent), "b");
    // The created hooks of the whole tree run first (a, b). Then the waker's enabled hook
    // activates `other`, which runs both hooks of x, and only then do a and b get theirs.
    parent.setActive(true);
    EXPECT_EQ(Recorder::log(), (std::vector<std::string>{"a:create", "b:create", "x:create",
                                                         "x:enable", "a:enable", "b:enable"}));
}

TEST_F(Lifecycle, HandleStaysTrueUntilTheEndOfTheFrameOfItsDestruction) {
    GameObject& o = world.createObject("doomed");
    Recorder& r = addRecorder(o, "d");
    Ref<GameObject> object(&o);
    Ref<Recorder> component(&r);
    o.tag = "Doomed";
    // Marks the object for removal at the end of the frame. Handles still hold until then, while
    // finds already pass it over.
    world.destroy(o);
    EXPECT_TRUE(object);
    EXPECT_TRUE(component);
    EXPECT_EQ(world.find("doomed"), nullptr) << "finds skip objects on their way out";
    EXPECT_EQ(world.findWithTag("Doomed"), nullptr);
    // Ends the frame without running the phases of a whole step.
    engine::detail::WorldAccess::endFrame(world);
    EXPECT_FALSE(object);
    EXPECT_FALSE(component);
    EXPECT_EQ(Recorder::log().back(), "d:destroy");

    GameObject& now = world.createObject("now");
    Ref<GameObject> nowRef(&now);
    world.destroyImmediate(now);
    EXPECT_FALSE(nowRef);
    // A slot reused by a new object does not revive an old handle.
    GameObject& next = world.createObject("next");
    // The handle must not match whatever was created after its object went, even in the same slot.
    EXPECT_FALSE(nowRef);
    EXPECT_TRUE(Ref<GameObject>(&next));
}

TEST_F(Lifecycle, DestroyingAParentTakesItsChildrenAndTheirSequences) {
    GameObject& parent = world.createObject("parent");
    GameObject& child = world.createObject("child", &parent);
    Recorder& r = addRecorder(child, "c");
    int steps = 0;
    // The lambda is a temporary that is gone after this statement, so it captures nothing. The
    // counter comes in as a parameter, whose reference the coroutine keeps, and `steps` outlives
    // the sequence.
    r.startSequence("count", [](int& n) -> engine::Sequence {
        for (;;) {
            ++n;
            co_await engine::nextFrame();
        }
    }(steps));
    // Starting a sequence runs it at once up to its first co_await.
    EXPECT_EQ(steps, 1);
    engine->step();
    EXPECT_EQ(steps, 2);
    world.destroy(parent);
    engine->step();
    EXPECT_EQ(world.sequences().count(), 0u);
    // A further frame must leave the counter alone: the sequence belonged to a component of the
    // destroyed child.
    const int at = steps;
    engine->step();
    EXPECT_EQ(steps, at);
}

TEST_F(Lifecycle, ParentChildrenAndSiblingOrder) {
    GameObject& root = world.createObject("root");
    GameObject& a = world.createObject("a", &root);
    GameObject& b = world.createObject("b", &root);
    GameObject& c = world.createObject("c", &root);
    EXPECT_EQ(b.siblingIndex(), 1);
    // The children go from a, b, c to c, a, b here, then to c, b, a when `a` is made last. Index
    // 99 is brought down to the last place, 2, which gives c, a, b.
    c.setAsFirstSibling();
    EXPECT_EQ(&root.child(0), &c);
    a.setAsLastSibling();
    EXPECT_EQ(&root.child(2), &a);
    b.setSiblingIndex(99);
    EXPECT_EQ(b.siblingIndex(), 2);
    EXPECT_EQ(root.findChild("a"), &a);
    c.setParent(&a);
    EXPECT_EQ(root.findChild("a/c"), &c);
    // No recorder exists in the tree yet. Once the root has one, the search from `c` finds it two
    // levels up, and the search down from the root finds it on the root itself.
    EXPECT_EQ(c.getComponentInParent<Recorder>(), nullptr);
    addRecorder(root, "root");
    EXPECT_NE(c.getComponentInParent<Recorder>(), nullptr);
    EXPECT_NE(root.getComponentInChildren<Recorder>(), nullptr);
}

TEST_F(Lifecycle, FindsByNameAndTagSeeOnlyActiveObjects) {
    GameObject& a = world.createObject("target");
    a.tag = "Enemy";
    GameObject& b = world.createObject("other");
    b.tag = "Enemy";
    EXPECT_EQ(world.find("target"), &a);
    EXPECT_EQ(world.findAllWithTag("Enemy").size(), 2u);
    // Leaves `b` as the only active "Enemy", so the search by tag has to pass over `a`, which was
    // created first.
    a.setActive(false);
    EXPECT_EQ(world.find("target"), nullptr);
    EXPECT_EQ(world.findWithTag("Enemy"), &b);
}

TEST_F(Lifecycle, OperationsAreCalledByNameWithTheirArgument) {
    // Made before the calls, so that the warnings they cause are counted.
    engine::WarningCapture warnings;
    GameObject& o = world.createObject("o");
    Recorder& r = addRecorder(o, "r");
    EXPECT_TRUE(engine::callOperation(r, "bump"));
    EXPECT_TRUE(engine::callOperation(r, "add", 5));
    // "bump" adds 1 and "add" adds 5, which gives 6. The refused calls below must leave it there.
    EXPECT_EQ(r.count, 6);
    EXPECT_FALSE(engine::callOperation(r, "add", std::string("five")))
        << "a wrong argument calls nothing";
    EXPECT_FALSE(engine::callOperation(r, "missing"));
    // Repeated on purpose: the same warning is expected once for the two calls.
    EXPECT_FALSE(engine::callOperation(r, "missing"));
    EXPECT_EQ(r.count, 6);
    EXPECT_EQ(warnings.count("no operation \"add\" taking this argument on Recorder"), 1);
    EXPECT_EQ(warnings.count("no operation \"missing\" taking this argument on Recorder"), 1)
        << "once, however often it is called";
    EXPECT_TRUE(engine::callOperation(r, "say", std::string("hello")));
    EXPECT_EQ(Recorder::log().back(), "r:say hello");
}

TEST_F(Lifecycle, InstancePoliciesFollowTheInstanceLife) {
    static Ref<Recorder> first, newest;
    GameObject& o = world.createObject("o");
    Recorder& a = addRecorder(o, "a");
    Recorder& b = addRecorder(o, "b");
    // The first claim takes the empty handle. The second is refused and leaves the handle on `a`,
    // in contrast to the newest policy below, where a later claim replaces the earlier one.
    EXPECT_TRUE(engine::claimFirstInstance(first, &a));
    EXPECT_FALSE(engine::claimFirstInstance(first, &b));
    EXPECT_EQ(first.get(), &a);
    engine::claimNewestInstance(newest, &a);
    engine::claimNewestInstance(newest, &b);
    EXPECT_EQ(newest.get(), &b);
    // Destroys only this component; its object and `b` live on, so `b` can claim the vacant place.
    world.destroyImmediate(a);
    EXPECT_FALSE(first) << "a destroyed instance no longer counts as registered";
    EXPECT_TRUE(engine::claimFirstInstance(first, &b));
}

TEST_F(Lifecycle, DestroyingItselfAtOnceFromItsOwnHookIsRefused) {
    class SelfDestroyer : public engine::Component {
    protected:
        void onFrame() override { world().destroyImmediate(gameObject()); }
    };
    GameObject& o = world.createObject("o");
    o.addComponent<SelfDestroyer>();
    // A death test runs its statement in a child process and matches the text against what that
    // process wrote to stderr. The world of the test itself is not stepped.
    EXPECT_DEATH(engine->step(), "use World::destroy");
}

}  // namespace

namespace {

// Destroys its own object at once from the hook that `when` names.
class SelfDestroyerOn : public engine::Component {
public:
    // Empty at first, so the hooks do nothing until a test chooses one.
    std::string when;

protected:
    void onEnable() override {
        if (when == "enable") world().destroyImmediate(gameObject());
    }
    void onDisable() override {
        if (when == "disable") world().destroyImmediate(gameObject());
    }
};

// Enables `other` from its every-frame hook.
class Enabler : public engine::Component {
public:
    Ref<engine::Component> other;

protected:
    // Runs the other component's enabled hook inside this one, so two hooks are under way at the
    // same time.
    void onFrame() override { other->setEnabled(true); }
};

TEST_F(Lifecycle, DestroyingItselfAtOnceIsRefusedFromEveryHook) {
    {
        GameObject& o = world.createObject("enable");
        auto& c = o.addComponent<SelfDestroyerOn>();
        // Adding the component has already run its enabled hook with `when` still empty. It is
        // disabled first and given its hook after, so that enabling it again is what triggers the
        // destruction.
        c.setEnabled(false);
        c.when = "enable";
        EXPECT_DEATH(c.setEnabled(true), "use World::destroy");
    }
    {
        GameObject& o = world.createObject("disable");
        auto& c = o.addComponent<SelfDestroyerOn>();
        c.when = "disable";
        EXPECT_DEATH(c.setEnabled(false), "use World::destroy");
        // Deactivating the object also runs the disabled hook, so it must be refused in the same
        // way. It starts from an enabled component, as the death above happened in a child
        // process.
        EXPECT_DEATH(o.setActive(false), "use World::destroy");
        c.when.clear();  // the world's own teardown disables it too
    }
    {
        // The hook that runs is another component's, nested in the object's own.
        GameObject& o = world.createObject("nested");
        GameObject& victim = world.createObject("victim");
        auto& c = victim.addComponent<SelfDestroyerOn>();
        c.setEnabled(false);
        c.when = "enable";
        // Makes the object whose hook is running a child of the one being destroyed, so destroying
        // the victim would take the caller with it.
        o.setParent(&victim);
        o.addComponent<Enabler>().other = &c;
        EXPECT_DEATH(engine->step(), "use World::destroy");
    }
}

TEST_F(Lifecycle, AComponentDestroyingItselfAtOnceFromItsHookIsRefused) {
    class Quitter : public engine::Component {
    protected:
        // Destroys the component alone, not its object; the rule is the same for both.
        void onFrame() override { world().destroyImmediate(*this); }
    };
    world.createObject("o").addComponent<Quitter>();
    EXPECT_DEATH(engine->step(), "use World::destroy");
}

// A hook that throws (a manager finding broken content in its created hook) has still ended: its
// object can be destroyed at once afterwards.
TEST_F(Lifecycle, AHookThatThrowsHasEnded) {
    class Thrower : public engine::Component {
    protected:
        void onFrame() override { throw std::runtime_error("broken"); }
    };
    GameObject& o = world.createObject("o");
    o.addComponent<Thrower>();
    // The exception passes through step() to the caller. If the hook still counted as running
    // afterwards, the destroyImmediate below would be refused as in the death tests above.
    EXPECT_THROW(engine->step(), std::runtime_error);
    world.destroyImmediate(o);
    EXPECT_FALSE(world.find("o"));
}

// A world made directly, without an engine, can be asked whether it has input. Asking it for a
// system or a resource kind that it lacks ends the program with a message naming what is missing.
TEST_F(Lifecycle, AWorldWithoutAnEngineHasNoSystemsToGive) {
    engine::World bare(engine::WorldSettings{});
    EXPECT_FALSE(bare.hasInput());
    EXPECT_DEATH(bare.physics(), "no physics: make it through an Engine");
    EXPECT_DEATH(bare.render(), "no render system");
    EXPECT_DEATH(bare.loadTemplate("Prefabs/X"), "no resource kind engine::Template");
}

}  // namespace
