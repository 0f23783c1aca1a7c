#pragma once

#include <cstdint>

#include "match/ActionQueue.h"
#include "match/EnemyRole.h"
#include "match/FighterState.h"
#include "match/PlayerRole.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class Animator;
class BoxCollider2D;
class LineRenderer;
class RigidBody2D;
class SpriteRenderer;
}  // namespace engine

class NpcGenerator;

// One fighter figure: the player (exactly one in a fight) or an enemy made by a spawner. The
// root carries this component, a rigid body and the body collider; the child `rig` carries the
// animator and RigCommands. This is what both roles share; the player's side of the fight is
// its PlayerRole, an enemy's its EnemyRole, and `isPlayer` says which of the two runs its hooks.
class CharacterController : public engine::Component {
public:
    // The player fighter, set when it is created; empty once it is gone.
    static engine::Ref<CharacterController> player;
    // The latest enemy killed whose struck animation the player has not yet forced.
    static engine::Ref<CharacterController> lastHitNpc;

    // Both roles.
    bool isPlayer = false;
    engine::Ref<engine::GameObject> rig;
    engine::Ref<engine::Animator> anim;  // the rig's animator, taken at creation
    std::int32_t side = 1;               // +1 faces right, -1 faces left
    ActionQueue actionQueue;             // -1 strike to the right, +1 to the left
    engine::Ref<engine::GameObject> stopper;

    // The player's layout.
    engine::Ref<engine::BoxCollider2D> rangeCollider;  // the reach box, on the child "Range"
    engine::Ref<engine::SpriteRenderer> weapon;
    engine::Ref<engine::SpriteRenderer> hat;
    engine::Ref<engine::GameObject> hand;
    engine::Ref<engine::GameObject> head;
    engine::Ref<engine::LineRenderer> cloak;
    engine::Ref<engine::GameObject> effectRotator;
    engine::Ref<engine::Animator> shieldEffect;
    engine::Ref<NpcGenerator> leftGenerator;
    engine::Ref<NpcGenerator> rightGenerator;

    // The enemies' layout.
    engine::Ref<NpcGenerator> generator;
    engine::Ref<engine::SpriteRenderer> sr1, sr2, sr3, sr4, sr5, sr6, sr7, sr8, sr9, sr10;
    float shakeDuration = 0.55f;  // seconds of real time
    float magnitude = 5;          // world units
    engine::Ref<engine::GameObject> profilePicture;
    engine::Ref<engine::SpriteRenderer> profileBorder;

    PlayerRole& playerRole() { return player_; }
    const PlayerRole& playerRole() const { return player_; }
    EnemyRole& enemyRole() { return enemy_; }
    const EnemyRole& enemyRole() const { return enemy_; }

    // Makes this fighter, a spawner's template, an enemy of that spawner and of its side.
    void becomeEnemyOf(NpcGenerator& spawner);

    // The player's strike requests (InputManager's subscriber).
    void hitButtonPressed(bool isRight);
    // The player's strike or an enemy's attack.
    void hit();
    void turnRight();
    void turnLeft();
    // The rig's animation events, through RigCommands.
    void animHit();
    void animHitComplete();

    // The end of fighters.
    void killed(bool effectKill);
    void gotHit();
    void gameOver();
    void delayedProfileFadeOut();

    engine::RigidBody2D* body() const;

    ActionCode state() const { return state_; }
    PlayerState playerState() const { return player_.state(); }

protected:
    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;
    void onTriggerEnter(engine::Component& other) override;
    void onDestroy() override;

private:
    friend class PlayerRole;
    friend class EnemyRole;

    bool taggedDead() const;
    void setSpeed(float speed);
    void setBodyColliderEnabled(bool on);
    // Struck: the queue is emptied, the playback speed becomes 1 and the action code 4.
    void stopStruck();

    ActionCode state_ = ActionCode::Idle;
    PlayerRole player_{*this};
    EnemyRole enemy_{*this};
};
