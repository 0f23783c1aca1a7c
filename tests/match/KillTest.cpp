#include <gtest/gtest.h>

#include "match/MatchWorld.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/RigidBody2D.h"

namespace {

using matchtest::MatchWorld;

// A blow and a lightning bolt, or two bolts, may reach the same enemy in one frame: the second
// must find it dead and count for nothing.
TEST(Kills, AnEnemyIsKilledOnce) {
    MatchWorld m;
    m.director->waveString = "1,1-1";
    m.director->sendWave(false);
    m.frames(4);
    ASSERT_EQ(m.left->count(), 2);
    CharacterController* enemy = m.left->npcs().front().get();
    ASSERT_TRUE(enemy);

    enemy->killed(false);
    EXPECT_EQ(enemy->state(), ActionCode::Stopped);
    EXPECT_EQ(enemy->gameObject().tag, "Dead");
    EXPECT_EQ(m.player->playerState(), PlayerState::RecoveringAfterHit);
    enemy->killed(true);
    enemy->killed(false);

    EXPECT_EQ(m.game->minionsKilled, 1);
    EXPECT_FLOAT_EQ(m.game->difficulty, 3.0225f);
    EXPECT_EQ(m.left->count(), 1) << "its spawner counts it out once";
    EXPECT_EQ(m.left->npcs().size(), 1u);
}

}  // namespace

namespace {

// Two enemies that reach the player in the same physics step: the first attacks, the second
// finds the player dying and is sent to die with the others. The attack switches the player's
// body off, which drops the second contact; the dying player's guard holds if it comes anyway.
TEST(Kills, ADyingPlayerIsAttackedOnce) {
    MatchWorld m;
    engine::GameObject& body = m.player->gameObject();
    body.addComponent<engine::RigidBody2D>().bodyType = engine::BodyType2D::Kinematic;
    body.addComponent<engine::BoxCollider2D>().size = {3, 15};
    m.director->waveString = "1-1";
    m.director->sendWave(false);
    m.frames(4);
    ASSERT_EQ(m.left->count() + m.right->count(), 2);
    const engine::Vec3 at = body.position();
    std::vector<CharacterController*> both;
    for (NpcGenerator* g : {m.left, m.right}) {
        CharacterController* e = g->npcs().front().get();
        engine::GameObject& o = e->gameObject();
        o.addComponent<engine::RigidBody2D>().gravityScale = 0;
        auto& trigger = o.addComponent<engine::BoxCollider2D>();
        trigger.isTrigger = true;
        trigger.size = {3, 15};
        o.setPosition(at);
        both.push_back(e);
    }
    m.frames(2);

    ASSERT_EQ(m.player->playerState(), PlayerState::Dying);
    const bool firstAttacks = both[0]->state() == ActionCode::Striking;
    const CharacterController* attacker = both[firstAttacks ? 0 : 1];
    const CharacterController* other = both[firstAttacks ? 1 : 0];
    EXPECT_EQ(attacker->state(), ActionCode::Striking);
    EXPECT_EQ(other->state(), ActionCode::SentToDie);
    EXPECT_EQ(m.left->count() + m.right->count(), 1) << "only the attacker is left standing";
}

}  // namespace
