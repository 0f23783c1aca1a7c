/*
 * Checks the authored fighter content against the rules the match code relies on, using a real
 * engine over the source content. The fixture loads the shared animator controller, and its
 * helpers look up states by name and count the events in their clips. The state names come from
 * the weapon categories, so a move renamed in only one of the two places fails here. Later tests
 * advance an animator by hand, inspect both enemy templates, and read the fight scene without
 * starting it. Pointers are asserted before use because missing content shows up as null.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "items/WeaponManager.h"
#include "match/CharacterController.h"
#include "match/MasterGenerator.h"
#include "match/NpcGenerator.h"
#include "match/RigCommands.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/ContentLoader.h"
#include "platform/core/Reflection.h"
#include "platform/core/WorldAccess.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/render/SpriteRenderer.h"

using engine::AnimatorController;
using engine::AnimatorState;
using engine::BoxCollider2D;
using engine::GameObject;

namespace {

// The fighters' authored content as the game reads it: the controller that every fighter
// shares, the enemy templates the spawners copy and the fight scene's player.
class FighterContent : public ::testing::Test {
protected:
    // A controller that fails to load does not stop the constructor, so the tests that read its
    // states assert it first.
    FighterContent() {
        engine::EngineSettings s;
        s.contentRoot = SIDESTRIKE_SOURCE_CONTENT;
        engine_ = std::make_unique<engine::Engine>(s);
        controller = world().resources().load<AnimatorController>("Animations/Fighter/Fighter");
    }

    engine::World& world() { return engine_->world(); }

    // The categories exactly as the weapon catalogue reads them.
    std::vector<CategoryInfo> categories() {
        // The holder is switched off before the manager is added, and the categories are then read
        // by a direct call. Keep that order, so that the list does not depend on the manager's
        // start-up.
        GameObject& holder = world().createObject("Items");
        holder.setActive(false);
        const engine::ComponentType* type =
            engine::ComponentRegistry::instance().byName("WeaponManager");
        // The registry creates a plain component, and the cast to a reference throws std::bad_cast
        // if the registered type is not a WeaponManager.
        auto& weapons = dynamic_cast<WeaponManager&>(holder.addComponent(type->create()));
        weapons.loadCategoriesFromFile();
        std::vector<CategoryInfo> out;
        // The infos are copied out, so callers can keep the list without holding on to the
        // manager.
        for (const auto& [name, info] : weapons.categoryInfos())
            out.push_back(info);
        return out;
    }

    // A negative index becomes null, which lets a test report the missing name instead of reading
    // outside the vector. The pointer refers into the controller's own states and lasts only while
    // that vector is unchanged.
    const AnimatorState* state(const std::string& name) const {
        const int i = controller->stateIndex(name);
        return i < 0 ? nullptr : &controller->states[static_cast<std::size_t>(i)];
    }

    // The clip is dereferenced without a check, so callers assert that the state and its clip
    // exist before counting.
    static int eventCount(const AnimatorState& s, const std::string& operation) {
        int n = 0;
        for (const engine::AnimationEvent& e : s.clip->events)
            n += e.operation == operation ? 1 : 0;
        return n;
    }

    // Members are destroyed in reverse order, so the fixture lets go of the controller before the
    // engine is torn down.
    std::unique_ptr<engine::Engine> engine_;
    std::shared_ptr<AnimatorController> controller;
};

// Links the weapon categories to the controller: each name must resolve to a state, with idles
// looping while strikes and struck moves play through once.
TEST_F(FighterContent, EveryCategorysStatesExistWithTheirParameters) {
    ASSERT_TRUE(controller);
    const std::vector<CategoryInfo> all = categories();
    // With no categories the loop below would check nothing and the test would pass.
    ASSERT_FALSE(all.empty());
    for (const CategoryInfo& category : all) {
        SCOPED_TRACE(category.name);
        ASSERT_TRUE(category.idle);
        const AnimatorState* idle = state(*category.idle);
        ASSERT_NE(idle, nullptr) << *category.idle;
        EXPECT_TRUE(idle->loop) << *category.idle;
        for (const Move& move : category.moves) {
            const AnimatorState* strike = state(move.hitName);
            const AnimatorState* struck = state(move.gotHitName);
            ASSERT_NE(strike, nullptr) << move.hitName;
            ASSERT_NE(struck, nullptr) << move.gotHitName;
            EXPECT_FALSE(strike->loop) << move.hitName;
            EXPECT_FALSE(struck->loop) << move.gotHitName;
        }
    }
    ASSERT_NE(state("special_stagger"), nullptr);
    // Any length from about 0.70 to 0.80 seconds is accepted.
    EXPECT_NEAR(state("special_stagger")->clipLength(), 0.75f, 0.05f);
    const std::pair<const char*, engine::ParameterType> parameters[] = {
        {"IsPlayer", engine::ParameterType::Bool},
        {"Speed", engine::ParameterType::Float},
        {"State", engine::ParameterType::Int},
        {"Combat", engine::ParameterType::Bool}};
    // The type matters as well as the name, since parameters are set by typed calls such as
    // setFloat for Speed and setInt for State.
    for (const auto& [name, type] : parameters) {
        const int i = controller->parameterIndex(name);
        ASSERT_GE(i, 0) << name;
        EXPECT_EQ(controller->parameters[static_cast<std::size_t>(i)].type, type) << name;
    }
}

// Each strike must carry exactly one Hit and one HitComplete, while the struck moves and the
// stagger carry no Hit, so only the striking side can land a blow.
TEST_F(FighterContent, StrikesLandOnceAndStruckMovesNever) {
    ASSERT_TRUE(controller);
    for (const CategoryInfo& category : categories()) {
        for (const Move& move : category.moves) {
            SCOPED_TRACE(move.hitName);
            const AnimatorState* strike = state(move.hitName);
            ASSERT_TRUE(strike && strike->clip);
            // A second "Hit" on an enemy's attack would land the killing blow twice.
            EXPECT_EQ(eventCount(*strike, "Hit"), 1);
            EXPECT_EQ(eventCount(*strike, "HitComplete"), 1);
            for (const engine::AnimationEvent& e : strike->clip->events) {
                // Events are bound to a component type, and both operations must be aimed at
                // RigCommands, the component that sits on the rig beside the animator.
                ASSERT_NE(e.component, nullptr);
                EXPECT_EQ(e.component->name, "RigCommands");
                // Turns the event time into a fraction of the clip, so strikes of different
                // lengths share one rule: in a 0.5 second clip, a Hit at 0.2 gives 0.4 and passes,
                // while one at 0.1 gives 0.2 and fails.
                const float at = e.time / strike->clipLength();
                if (e.operation == "Hit") {
                    // The impact, where the freeze after a kill holds the pose.
                    EXPECT_GT(at, 0.3f);
                    EXPECT_LT(at, 0.6f);
                } else {
                    // This branch takes every event other than Hit, so an event of a third kind
                    // would also have to sit at the very end of the clip.
                    EXPECT_FLOAT_EQ(at, 1.0f) << "HitComplete ends the strike";
                }
            }
            const AnimatorState* struck = state(move.gotHitName);
            ASSERT_TRUE(struck && struck->clip);
            EXPECT_EQ(eventCount(*struck, "Hit"), 0) << move.gotHitName;
        }
    }
    const AnimatorState* stagger = state("special_stagger");
    ASSERT_TRUE(stagger && stagger->clip);
    EXPECT_EQ(eventCount(*stagger, "Hit"), 0);
}

// Only the enemies' own stand and walk follow the parameters; anything played by name keeps
// playing until the code plays something else.
TEST_F(FighterContent, OnlyTheEnemyLocomotionFollowsTheParameters) {
    ASSERT_TRUE(controller);
    const std::set<std::string> locomotion = {"stand", "walk"};
    EXPECT_EQ(controller->states[static_cast<std::size_t>(controller->defaultState)].name, "stand");
    for (const engine::AnimatorTransition& t : controller->transitions) {
        // A transition from any state could pull a strike out of its pose while it plays. The
        // check also has to come before the lookup below, because kAnyState is a marker and not an
        // index into the states.
        ASSERT_NE(t.from, engine::AnimatorTransition::kAnyState);
        EXPECT_TRUE(locomotion.contains(controller->states[static_cast<std::size_t>(t.from)].name));
        EXPECT_TRUE(locomotion.contains(controller->states[static_cast<std::size_t>(t.to)].name));
    }

    GameObject& rig = world().createObject("Rig");
    auto& animator = rig.addComponent<engine::Animator>();
    animator.controller = controller;
    animator.setFloat("Speed", 1);  // an enemy at difficulty 3
    // Half a second must be enough for the change of state to finish, both here and on the way
    // back to stand.
    animator.advance(0.5);
    EXPECT_EQ(animator.currentStateName(), "walk");
    animator.setFloat("Speed", 0);
    animator.advance(0.5);
    EXPECT_EQ(animator.currentStateName(), "stand");
    // Both parameters are changed while the state plays, and two seconds go by. That runs well
    // past the end of special_stagger, which lasts about 0.75 seconds, so a state that has
    // finished must also stay current.
    for (const char* named : {"punch_1", "slashed_2", "idle_blades", "special_stagger"}) {
        animator.play(named);
        animator.setFloat("Speed", 2);
        animator.setInt("State", 1);
        animator.advance(2.0);
        EXPECT_EQ(animator.currentStateName(), named);
    }
}

// Runs the same checks on the template of each side, with the template's path as the parameter.
class EnemyTemplate : public FighterContent, public ::testing::WithParamInterface<const char*> {};

TEST_P(EnemyTemplate, IsAFighterWithOneTriggerBodyAndAStopperBehind) {
    GameObject* enemy = world().loadTemplate(GetParam());
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->tag, "Enemy");
    EXPECT_EQ(enemy->localEulerAngles().y, 0.0f) << "the spawner turns the right side about";
    auto* fighter = enemy->getComponent<CharacterController>();
    ASSERT_NE(fighter, nullptr);
    EXPECT_FALSE(fighter->isPlayer);
    EXPECT_FLOAT_EQ(fighter->shakeDuration, 0.55f);
    EXPECT_FLOAT_EQ(fighter->magnitude, 5.0f);

    GameObject* rig = fighter->rig.get();
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(rig->parent(), enemy) << "RigCommands finds its fighter on the rig's parent";
    EXPECT_NE(rig->getComponent<engine::Animator>(), nullptr);
    EXPECT_NE(rig->getComponent<RigCommands>(), nullptr);
    // Compares the pointers, so the rig has to share the controller the fixture loaded; an equal
    // copy would fail.
    EXPECT_EQ(rig->getComponent<engine::Animator>()->controller, controller);

    const engine::Ref<engine::SpriteRenderer>* sprites[] = {
        &fighter->sr1, &fighter->sr2, &fighter->sr3, &fighter->sr4, &fighter->sr5,
        &fighter->sr6, &fighter->sr7, &fighter->sr8, &fighter->sr9, &fighter->sr10};
    // The set exposes a renderer wired into two fields: ten fields with one repeat leave only nine
    // entries.
    std::set<const engine::SpriteRenderer*> distinct;
    for (const auto* sprite : sprites) {
        const engine::SpriteRenderer* s = sprite->get();
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->gameObject().isDescendantOf(*rig)) << s->gameObject().name;
        EXPECT_TRUE(s->sprite) << s->gameObject().name;
        distinct.insert(s);
    }
    EXPECT_EQ(distinct.size(), 10u);
    EXPECT_NE(fighter->sr1->color, (engine::Color{1, 1, 1, 1})) << "enemies are tinted";

    auto* body = enemy->getComponent<engine::RigidBody2D>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->bodyType, engine::BodyType2D::Dynamic);
    // The body's only box is a trigger, which gives no support, so with gravity on the enemy would
    // sink out of the fight.
    EXPECT_EQ(body->gravityScale, 0.0f);
    EXPECT_TRUE(body->freezeRotation);
    const std::vector<BoxCollider2D*> boxes = enemy->getComponents<BoxCollider2D>();
    ASSERT_EQ(boxes.size(), 1u) << "the body is the trigger area";
    const BoxCollider2D& area = *boxes[0];
    EXPECT_TRUE(area.isTrigger);

    GameObject* stopper = fighter->stopper.get();
    ASSERT_NE(stopper, nullptr);
    EXPECT_EQ(stopper->name, "stopper");
    EXPECT_EQ(stopper->parent(), enemy);
    auto* stop = stopper->getComponent<BoxCollider2D>();
    ASSERT_NE(stop, nullptr);
    EXPECT_TRUE(stop->isTrigger);
    // The enemy walks toward +x: its whole stopper trails behind the back of its body, so the
    // body reaches the player first. Both stand at the height of the player's body.
    const float stopperFront = stopper->localPosition().x + stop->offset.x + stop->size.x / 2;
    // Both edges are measured from the enemy's origin. A body 4 wide and centred there has its
    // back at -2, so the stopper's front edge must lie below -2.
    const float bodyBack = area.offset.x - area.size.x / 2;
    EXPECT_LT(stopperFront, bodyBack);
    // The low edge is the centre less half the height, and adding the full height gives the top.
    // The stopper's span must lie strictly inside the body's, so touching an edge fails.
    const float stopperLow = stopper->localPosition().y + stop->offset.y - stop->size.y / 2;
    const float stopperHigh = stopperLow + stop->size.y;
    EXPECT_GT(stopperLow, area.offset.y - area.size.y / 2);
    EXPECT_LT(stopperHigh, area.offset.y + area.size.y / 2);
}

INSTANTIATE_TEST_SUITE_P(BothSides, EnemyTemplate,
                         ::testing::Values("Prefabs/Character1", "Prefabs/Character-1"),
                         [](const auto& param) {
                             // The index follows the order of the values above, so Character1 is
                             // reported as Left and Character-1 as Right. Swapping the paths would
                             // swap the labels.
                             return std::string(param.index == 0 ? "Left" : "Right");
                         });

// Reads the fight scene as data and follows the references of the player's controller, checking
// that each leads to the intended object in the hierarchy.
TEST_F(FighterContent, TheFightScenesPlayerIsWiredAndFramed) {
    // Built without hooks: the player's own start-up needs the menu's managers.
    engine::Scene& dormant = engine::detail::WorldAccess::dormantScene(world());
    engine::content::loadScene(world(), dormant,
                               world().resources().find("scenes/fight", {".json"}));
    GameObject* root = nullptr;
    for (const auto& r : dormant.roots) {
        // The scene keeps ownership of its roots, and the raw pointer is only borrowed for the
        // checks below.
        if (r->name == "GameMode") root = r.get();
    }
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->tag, "GameMode");
    GameObject* player = root->findChild("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->tag, "Player");
    auto* fighter = player->getComponent<CharacterController>();
    ASSERT_NE(fighter, nullptr);
    EXPECT_TRUE(fighter->isPlayer);
    for (const auto* ref : {&fighter->rig, &fighter->hand, &fighter->head, &fighter->effectRotator})
        EXPECT_TRUE(ref->get() && ref->get()->isDescendantOf(*player));
    // All three are dereferenced next, so a missing reference has to end the test here.
    ASSERT_TRUE(fighter->weapon && fighter->hat && fighter->shieldEffect);
    EXPECT_EQ(fighter->weapon->gameObject().parent(), fighter->hand.get());
    EXPECT_EQ(fighter->hat->gameObject().parent(), fighter->head.get());
    EXPECT_EQ(fighter->shieldEffect->controller->stateIndex("Open") >= 0, true);

    ASSERT_TRUE(fighter->rangeCollider);
    GameObject& range = fighter->rangeCollider->gameObject();
    EXPECT_EQ(range.name, "Range");
    EXPECT_EQ(range.parent(), player);
    // The reach box is authored switched off; it belongs to a dash, and a dash that ends leaves it
    // inactive again.
    EXPECT_FALSE(range.activeSelf());
    EXPECT_TRUE(fighter->rangeCollider->isTrigger);

    GameObject* stopper = fighter->stopper.get();
    ASSERT_NE(stopper, nullptr);
    EXPECT_EQ(stopper->name, "stopper");
    EXPECT_EQ(stopper->parent(), root) << "the stopper must not follow the player";
    EXPECT_EQ(stopper->getComponent<engine::RigidBody2D>(), nullptr);
    ASSERT_NE(stopper->getComponent<BoxCollider2D>(), nullptr);
    EXPECT_TRUE(stopper->getComponent<BoxCollider2D>()->isTrigger);
    // Away from the standing player's body, or the first frame would count a miss.
    const auto* body = player->getComponent<BoxCollider2D>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isTrigger);
    // Two boxes are apart when their centres differ by more than the sum of their half widths: a
    // body 2 wide and a stopper 1 wide need more than 1.5.
    EXPECT_GT(std::abs(stopper->position().x - player->position().x),
              body->size.x / 2 + stopper->getComponent<BoxCollider2D>()->size.x / 2);

    ASSERT_TRUE(fighter->leftGenerator && fighter->rightGenerator);
    EXPECT_EQ(fighter->leftGenerator->gameObject().name, "LeftNpcGenerator");
    // The signs agree with the templates, which are authored walking toward +x: the left side
    // keeps that heading, and the right side is turned about.
    EXPECT_EQ(fighter->leftGenerator->side, 1);
    EXPECT_EQ(fighter->rightGenerator->gameObject().name, "RightNpcGenerator");
    EXPECT_EQ(fighter->rightGenerator->side, -1);
    GameObject* director = root->findChild("MasterGenerator");
    ASSERT_TRUE(director && director->getComponent<MasterGenerator>());
    EXPECT_EQ(director->getComponent<MasterGenerator>()->player.get(), fighter);

    // The fight camera stands at the head's height on its parent less 3.2, 34 units either
    // way: the figure must stand in the lower half, with ground below its feet.
    const float cameraY = fighter->head->localPosition().y - 3.2f;
    // The player's origin is taken as the feet. With the head at a local height of 3.2 the camera
    // stands at 0, so the head must be below -3 and the feet above -26, which is 8 units over the
    // lower edge of the view.
    const float feet = player->position().y;
    EXPECT_LT(fighter->head->position().y + 3, cameraY);
    EXPECT_GT(feet, cameraY - 34 + 8);
}

}  // namespace
