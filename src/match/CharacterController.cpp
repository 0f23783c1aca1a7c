/*
 * Routes a fighter's engine hooks, strike requests and rig animation events to its player role or
 * its enemy role, chosen by `isPlayer`. The fighter itself keeps what both roles work on, such as
 * the facing side, the action code and the animator, with small helpers that change them. Creation
 * finds the animator and publishes the player, the first frame subscribes the player to input, and
 * destruction takes that subscription back. The role must therefore be settled before creation and
 * stay the same afterwards.
 */
#include "match/CharacterController.h"

#include "match/GameManager.h"
#include "match/InputManager.h"
#include "match/NpcGenerator.h"
#include "match/StopperCheck.h"
#include "platform/animation/Animator.h"
#include "platform/core/Reflection.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteRenderer.h"

engine::Ref<CharacterController> CharacterController::player;
engine::Ref<CharacterController> CharacterController::lastHitNpc;

namespace {

using CC = CharacterController;

// Runs during static initialization. `anim` is absent from the list and is filled by onCreate from
// `rig`. The operations are registered by name, and the enemy role schedules "gameOver" by that
// name.
const auto registration = engine::registerComponent<CC>("CharacterController")
                              .field("isPlayer", &CC::isPlayer)
                              .field("rig", &CC::rig)
                              .field("side", &CC::side)
                              .field("stopper", &CC::stopper)
                              .field("rangeCollider", &CC::rangeCollider)
                              .field("weapon", &CC::weapon)
                              .field("hat", &CC::hat)
                              .field("hand", &CC::hand)
                              .field("head", &CC::head)
                              .field("cloak", &CC::cloak)
                              .field("effectRotator", &CC::effectRotator)
                              .field("shieldEffect", &CC::shieldEffect)
                              .field("leftGenerator", &CC::leftGenerator)
                              .field("rightGenerator", &CC::rightGenerator)
                              .field("generator", &CC::generator)
                              .field("sr1", &CC::sr1)
                              .field("sr2", &CC::sr2)
                              .field("sr3", &CC::sr3)
                              .field("sr4", &CC::sr4)
                              .field("sr5", &CC::sr5)
                              .field("sr6", &CC::sr6)
                              .field("sr7", &CC::sr7)
                              .field("sr8", &CC::sr8)
                              .field("sr9", &CC::sr9)
                              .field("sr10", &CC::sr10)
                              .field("shakeDuration", &CC::shakeDuration)
                              .field("magnitude", &CC::magnitude)
                              .field("profilePicture", &CC::profilePicture)
                              .field("profileBorder", &CC::profileBorder)
                              .operation("gameOver", &CC::gameOver)
                              .operation("delayedProfileFadeOut", &CC::delayedProfileFadeOut)
                              .check(&checkPlayerStopper);

// Without a GameManager the run counts as not playing.
bool playing() {
    return GameManager::instance && GameManager::instance->state() == GameState::Playing;
}

}  // namespace

void CharacterController::onCreate() {
    // Done before the role test because enemies need the animator too. With an empty `rig`, `anim`
    // stays empty and setSpeed does nothing.
    if (engine::GameObject* r = rig.get()) anim = r->getComponent<engine::Animator>();
    if (!isPlayer) return;
    player = this;
    player_.hearItems();
}

void CharacterController::onDestroy() {
    // Names the same object and method as the subscription in onFirstFrame, so input no longer
    // calls a fighter that is gone. Enemies never subscribed.
    if (isPlayer && InputManager::instance)
        InputManager::instance->unsubscribe({this, &CharacterController::hitButtonPressed});
}

void CharacterController::onFirstFrame() {
    if (!isPlayer) {
        enemy_.firstFrame();
        return;
    }
    if (InputManager::instance)
        InputManager::instance->subscribe({this, &CharacterController::hitButtonPressed});
    player_.firstFrame();
}

// The player is told whether the run is in play; an enemy's frame runs whatever the game state is.
void CharacterController::onFrame() {
    if (isPlayer)
        player_.frame(playing());
    else
        enemy_.frame();
}

void CharacterController::onTriggerEnter(engine::Component& other) {
    if (isPlayer)
        player_.triggered(other);
    else
        enemy_.triggered(other);
}

// Sets fields only and does not turn the figure. It must come before onCreate, which would
// otherwise publish a fighter still marked as player in `player`.
void CharacterController::becomeEnemyOf(NpcGenerator& spawner) {
    generator = &spawner;
    isPlayer = false;
    side = spawner.side;
}

// The tag marks a dead enemy because the action code cannot: EnemyRole::killed still sets the code
// to Stopped after it has started the death.
bool CharacterController::taggedDead() const {
    return gameObject().tag == "Dead";
}

engine::RigidBody2D* CharacterController::body() const {
    return getComponent<engine::RigidBody2D>();
}

void CharacterController::setSpeed(float speed) {
    if (engine::Animator* a = anim.get()) a->speed = speed;
}

void CharacterController::setBodyColliderEnabled(bool on) {
    if (auto* c = getComponent<engine::Collider2D>()) c->setEnabled(on);
}

// While the code is Stopped, an enemy's npcLogic sets no walking speed and its `killed` returns at
// once.
void CharacterController::stopStruck() {
    actionQueue.clear();
    setSpeed(1);
    state_ = ActionCode::Stopped;
}

void CharacterController::hitButtonPressed(bool isRight) {
    player_.hitButtonPressed(isRight);
}

void CharacterController::hit() {
    if (isPlayer)
        player_.hit();
    else
        enemy_.hit();
}

// Side and rotation must change together, because an enemy's walking direction comes from `side`
// alone while the drawn figure follows the rotation.
void CharacterController::turnRight() {
    side = 1;
    gameObject().setLocalEulerAngles({0, 0, 0});
}

void CharacterController::turnLeft() {
    side = -1;
    gameObject().setLocalEulerAngles({0, 180, 0});
}

void CharacterController::animHit() {
    if (isPlayer)
        player_.animHit();
    else
        enemy_.animHit();
}

void CharacterController::animHitComplete() {
    // Set before the player's handler runs, so that handler starts from Idle and may choose
    // another code.
    state_ = ActionCode::Idle;
    if (isPlayer) player_.animHitComplete();
}

// Has no effect on the player, whose end comes through an enemy's `hit` and `animHit` instead.
void CharacterController::killed(bool effectKill) {
    if (!isPlayer) enemy_.killed(effectKill);
}

void CharacterController::gotHit() {
    if (isPlayer)
        player_.gotHit();
    else
        enemy_.gotHit();
}

void CharacterController::gameOver() {
    if (GameManager::instance) GameManager::instance->gameOver();
}

void CharacterController::delayedProfileFadeOut() {
    enemy_.delayedProfileFadeOut();
}
