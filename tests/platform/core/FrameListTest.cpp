/*
 * Checks that a component is called only in the frame phases whose hooks its type overrides, and
 * that the walk over those components survives changes made during it. The static_asserts test the
 * detection of overrides at compile time; the fixture's tests then step an engine and compare the
 * shared Recorder log. Components run in the order they were added within each phase, and one
 * added during a walk waits for the next frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Recorder.h"
#include "TestWorld.h"
#include "platform/core/Reflection.h"

using engine::GameObject;
using engine::Ref;
using enginetest::Recorder;
namespace hooks = engine::hooks;

namespace {

// Final types: nothing can derive from them, and their hooks are still told apart.
class MovesOnly final : public engine::Component {
protected:
    void onFrame() override { Recorder::log().push_back("moves:frame"); }
};
// The override is private here and protected in MovesOnly; detection must not depend on that.
class LooksLast final : public engine::Component {
    void onAfterFrame() override { Recorder::log().push_back("looks:after"); }
};
class Quiet final : public engine::Component {};
// An override inherited from a base that is not final itself.
class Starter : public engine::Component {
protected:
    void onFirstFrame() override { Recorder::log().push_back("starter:first"); }
};
class LateStarter final : public Starter {};

// The masks are compared for equality, so a hook wrongly reported as overridden stops the build
// just as a missed one does.
static_assert(engine::overriddenHooks<MovesOnly>() == hooks::kFrame);
static_assert(engine::overriddenHooks<LooksLast>() == hooks::kAfterFrame);
static_assert(engine::overriddenHooks<Quiet>() == 0);
static_assert(engine::overriddenHooks<LateStarter>() == hooks::kFirstFrame);
static_assert(engine::overriddenHooks<Recorder>() == hooks::kAll);

// Initialising this constant registers the type as a side effect, which lets the test below look
// it up by name.
const auto movesType = engine::registerComponent<MovesOnly>("TestMovesOnly");

class FrameLists : public ::testing::Test {
protected:
    void SetUp() override { Recorder::log().clear(); }
    std::unique_ptr<engine::Engine> engine = enginetest::makeEngine();
    // Bound from `engine`, so it must be declared after it: members are initialised in the order
    // of declaration.
    engine::World& world = engine->world();
};

TEST_F(FrameLists, FinalTypesRunOnlyTheHooksTheyOverride) {
    EXPECT_EQ(engine::ComponentRegistry::instance().byName("TestMovesOnly")->hooks, hooks::kFrame);
    GameObject& o = world.createObject("o");
    // Added before the others although its hook runs last: the expected log follows the phases,
    // not the order of these calls.
    o.addComponent<LooksLast>();
    o.addComponent<MovesOnly>();
    o.addComponent<Quiet>();
    o.addComponent<LateStarter>();
    engine->step();
    EXPECT_EQ(Recorder::log(),
              (std::vector<std::string>{"starter:first", "moves:frame", "looks:after"}));
}

// Destroys one component at once and adds another during its every-frame hook, once.
class Replacer : public engine::Component {
public:
    Ref<engine::Component> victim;

protected:
    void onFrame() override {
        Recorder::log().push_back("replacer:frame");
        // An empty handle means the swap is done; without this check a new recorder would be added
        // every frame.
        if (!victim) return;
        world().destroyImmediate(*victim);
        victim = nullptr;
        auto r = std::make_unique<Recorder>();
        // The label must be set before the component is added, because adding it to an active
        // object runs its created and enabled hooks at once, and they log the label.
        r->label = "new";
        gameObject().addComponent(std::move(r));
    }
};

TEST_F(FrameLists, AComponentDestroyedAndAnotherMadeInTheSameWalk) {
    GameObject& o = world.createObject("o");
    auto& replacer = o.addComponent<Replacer>();
    auto old = std::make_unique<Recorder>();
    old->label = "old";
    // Puts the victim right behind the replacer in the walk, so it is removed just before its turn
    // would come.
    replacer.victim = &o.addComponent(std::move(old));
    GameObject& p = world.createObject("p");
    auto after = std::make_unique<Recorder>();
    after->label = "after";
    p.addComponent(std::move(after));
    Recorder::log().clear();
    engine->step();
    // The one that went runs no more hooks of this walk, the new one waits for the next frame,
    // and the one after both still runs in its place.
    EXPECT_EQ(Recorder::log(),
              (std::vector<std::string>{"old:first", "after:first", "replacer:frame", "old:disable",
                                        "old:destroy", "new:create", "new:enable", "after:frame",
                                        "after:after"}));
    Recorder::log().clear();
    // `new` sits on the first object but was added last, so it runs behind `after`, which is on
    // the second.
    engine->step();
    EXPECT_EQ(Recorder::log(),
              (std::vector<std::string>{"new:first", "replacer:frame", "after:frame", "new:frame",
                                        "after:after", "new:after"}));
}

// Disabling must take the component out of the walk and enabling must put it back exactly once: a
// double entry would log the hook twice.
TEST_F(FrameLists, ADisabledComponentSkipsThePhasesUntilEnabledAgain) {
    GameObject& o = world.createObject("o");
    auto& moves = o.addComponent<MovesOnly>();
    engine->step();
    Recorder::log().clear();
    moves.setEnabled(false);
    engine->step();
    EXPECT_TRUE(Recorder::log().empty());
    moves.setEnabled(true);
    engine->step();
    EXPECT_EQ(Recorder::log(), (std::vector<std::string>{"moves:frame"}));
}

}  // namespace
