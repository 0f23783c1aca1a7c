#include <gtest/gtest.h>

#include "items/ItemEvents.h"
#include "match/MatchWorld.h"
#include "platform/core/WorldAccess.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/RigidBody2D.h"

namespace {

using engine::BoxCollider2D;
using engine::GameObject;
using engine::RigidBody2D;

// A dash whose reach box already overlaps an enemy when the body's arrival at the stopper is
// reported: the two contacts of one physics step. The enemy's own reaction is held back during
// the step, so that the test can hand the game the two reports in the order it chooses.
struct SameStep : matchtest::MatchWorld {
    SameStep() {
        GameObject& p = player->gameObject();
        p.addComponent<RigidBody2D>().gravityScale = 0;
        p.addComponent<BoxCollider2D>().size = {2, 4};
        GameObject& range = world.createObject("Range", &p);
        reach = &range.addComponent<BoxCollider2D>();
        reach->size = {6, 4};
        reach->isTrigger = true;
        range.setActive(false);
        player->rangeCollider = reach;
        GameObject& s = world.createObject("stopper");
        stopper = &s.addComponent<BoxCollider2D>();
        stopper->isTrigger = true;
        player->stopper = &s;

        GameObject& e = world.createObject("npc");
        e.setPosition({13, -18, 0});
        enemy = &e.addComponent<CharacterController>();
        enemy->side = -1;
        e.addComponent<RigidBody2D>().bodyType = engine::BodyType2D::Static;
        auto& area = e.addComponent<BoxCollider2D>();
        area.size = {1, 4};
        area.isTrigger = true;
        enemy->setEnabled(false);

        player->hit();
        frames(1);  // the reach box meets the enemy in Box2D; nobody has heard of it yet
        enemy->setEnabled(true);
    }
    void reachReported() {
        engine::detail::WorldAccess::sendTriggerEnter(world, enemy->gameObject(), *reach);
    }
    void stopperReported() {
        engine::detail::WorldAccess::sendTriggerEnter(world, player->gameObject(), *stopper);
    }

    BoxCollider2D* reach = nullptr;
    BoxCollider2D* stopper = nullptr;
    CharacterController* enemy = nullptr;
};

TEST(DashContacts, AReachAndAStopperInOneStepKillWhicheverIsReportedFirst) {
    for (const bool stopperFirst : {true, false}) {
        SameStep w;
        ASSERT_EQ(w.player->playerState(), PlayerState::Running);
        if (stopperFirst) {
            w.stopperReported();
            w.reachReported();
        } else {
            w.reachReported();
            w.stopperReported();
        }
        EXPECT_EQ(w.game->minionsKilled, 1) << "stopper first: " << stopperFirst;
        EXPECT_EQ(w.enemy->gameObject().tag, "Dead") << "stopper first: " << stopperFirst;
        EXPECT_EQ(w.player->playerState(), PlayerState::RecoveringAfterHit)
            << "stopper first: " << stopperFirst;
        w.frames(3);
        EXPECT_EQ(w.player->playerState(), PlayerState::RecoveringAfterHit)
            << "stopper first: " << stopperFirst;
    }
}

TEST(DashContacts, AStopperMetAfterTheKillIsNoMissAndKeepsTheNextRequest) {
    SameStep w;
    w.reachReported();
    w.player->hitButtonPressed(true);  // the next strike, tapped during the pause at the impact
    w.stopperReported();               // the body arrives a step late
    EXPECT_EQ(w.player->playerState(), PlayerState::RecoveringAfterHit);
    EXPECT_EQ(w.player->actionQueue.size(), 1u);
    EXPECT_EQ(w.game->minionsKilled, 1);
}

TEST(DashContacts, AStopperWithNothingInReachIsStillAMiss) {
    SameStep w;
    w.enemy->gameObject().setPosition({60, -18, 0});
    w.frames(1);
    w.stopperReported();
    EXPECT_EQ(w.player->playerState(), PlayerState::RecoveringAfterMiss);
    EXPECT_EQ(w.game->minionsKilled, 0);
    w.player->hit();
    w.stopperReported();
    EXPECT_EQ(w.player->playerState(), PlayerState::RecoveringAfterMiss)
        << "a new dash can miss again";
}

// The berserk fires inside the kill of a dash, so its spare must outlast that dash's own late
// stopper, carry the next dash to its stopper without a miss, and leave the one after to miss.
TEST(DashContacts, ABerserkSparesTheNextDashsMissAndOnlyThatOne) {
    SameStep w;
    w.reachReported();
    ItemEvents::berserk.raise();  // as the berserk of this kill does
    w.stopperReported();
    ASSERT_EQ(w.player->playerState(), PlayerState::RecoveringAfterHit);

    w.player->hit();
    ASSERT_EQ(w.player->playerState(), PlayerState::Running);
    w.stopperReported();
    EXPECT_EQ(w.player->playerState(), PlayerState::Standing) << "the next dash is spared";
    EXPECT_FALSE(w.reach->gameObject().activeSelf()) << "and ends as a dash ends";

    w.player->hit();
    w.stopperReported();
    EXPECT_EQ(w.player->playerState(), PlayerState::RecoveringAfterMiss)
        << "the dash after it misses again";
}

}  // namespace
