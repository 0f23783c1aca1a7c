#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "match/ActionQueue.h"
#include "match/FighterState.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace engine {
class Animator;
class BoxCollider2D;
class Collider2D;
class LineRenderer;
class RigidBody2D;
class SpriteRenderer;
}  // namespace engine

class NpcGenerator;

// One fighter figure: the player (exactly one in a fight) or an enemy made by a spawner. The
// root carries this component, a rigid body and the body collider; the child `rig` carries the
// animator and RigCommands. The player's side of the fight is in CharacterController.cpp, the
// enemies' walking, attack and death in CharacterEnemy.cpp.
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

    // The player only.
    engine::Ref<engine::BoxCollider2D> rangeCollider;  // the reach box, on the child "Range"
    std::string hitString;                             // the strike animation of this strike
    double duration = 0;   // game time at which the recovery after a miss ends
    double duration3 = 0;  // game time until which the pause after a landed blow holds
    bool lastHitProcced = false;
    engine::Ref<engine::SpriteRenderer> weapon;
    engine::Ref<engine::SpriteRenderer> hat;
    engine::Ref<engine::GameObject> hand;
    engine::Ref<engine::GameObject> head;
    engine::Ref<engine::LineRenderer> cloak;
    engine::Ref<engine::GameObject> effectRotator;
    engine::Ref<engine::Animator> shieldEffect;
    engine::Ref<NpcGenerator> leftGenerator;
    engine::Ref<NpcGenerator> rightGenerator;

    // The enemies only.
    engine::Ref<NpcGenerator> generator;
    engine::Ref<engine::GameObject> npcInFront;
    bool facingPlayer = false;
    bool endingNpc = false;
    double deathTime = 0;
    bool randomGotHitString = false;
    engine::Ref<engine::SpriteRenderer> sr1, sr2, sr3, sr4, sr5, sr6, sr7, sr8, sr9, sr10;
    float shakeDuration = 0.55f;  // seconds of real time
    float magnitude = 5;          // world units
    engine::Ref<engine::GameObject> profilePicture;
    engine::Ref<engine::SpriteRenderer> profileBorder;

    // The player's strike requests (InputManager's subscriber) and their execution.
    void hitButtonPressed(bool isRight);
    void leftAction();
    void rightAction();
    void hit();
    void turnRight();
    void turnLeft();
    void animHit();
    void animHitComplete();

    // The end of fighters.
    void killed(bool effectKill);
    void gotHit();
    void gameOver();
    void delayedProfileFadeOut();

    engine::RigidBody2D* body() const;

    ActionCode state() const { return state_; }
    PlayerState playerState() const { return playerState_; }
    // The player's part in an enemy's end: a kill pauses the strike at its impact, whatever the
    // player was doing; an enemy's attack leaves the player dying for the rest of the run.
    void startDying();
    void recoverAfterHit();

protected:
    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;
    void onTriggerEnter(engine::Component& other) override;
    void onDestroy() override;

private:
    bool taggedDead() const;
    void updateInput();
    void updateAnimations();
    void updatePlaybackAndRecovery();
    void arriveAtStopper();
    void killEnemyInReach();
    void placeStopper();
    void setSpeed(float speed);
    void forceLastHitNpcAnimation();

    // CharacterEnemy.cpp
    void npcLogic();
    void deadNpcAnimation();
    void endOfRun();
    void enemyTriggered(engine::Component& other);
    void enemyHit();
    void enemyAnimHit();
    engine::Sequence die(bool end);
    engine::Sequence Shake();
    engine::Sequence profileFadeOut();
    void setBodyColliderEnabled(bool on);
    void paintFigure(const engine::Color& color);

    ActionCode state_ = ActionCode::Idle;
    PlayerState playerState_ = PlayerState::Standing;
    // playerState_ at the previous frame's animation step; none before the first.
    std::optional<PlayerState> previousPlayerState_;
    float shakeX = 0, shakeY = 0;  // the camera shake's current offset
    bool dashHasKilled = false;    // the player's current dash has killed: it can miss no more
    // The reach box's overlaps, kept from dash to dash so that a dash allocates nothing.
    std::vector<engine::Collider2D*> touchingScratch_;
    std::vector<engine::Ref<engine::Collider2D>> touchedScratch_;
};
