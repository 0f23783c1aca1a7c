/*
 * Carries the player's strike from a queued request to recovery, and runs the frame step that both
 * roles share. A tap enters actionQueue, updateInput takes it out, and hit sends the body dashing
 * at a stopper placed ahead. The dash ends either in a kill, reported through recoverAfterHit, or
 * at the stopper, where arriveAtStopper decides whether it was a miss. Two states run side by
 * side: playerState_ decides when requests are taken and how fast the animation plays, while
 * state_ follows the blow itself through animHit and animHitComplete.
 */
#include "match/CharacterController.h"

#include "interface/AudioManager.h"
#include "interface/CameraManager.h"
#include "items/HatManager.h"
#include "items/WeaponManager.h"
#include "match/Constants.h"
#include "match/GameManager.h"
#include "match/InputManager.h"
#include "match/NpcGenerator.h"
#include "match/PlayerFight.h"
#include "platform/animation/Animator.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteRenderer.h"

engine::Ref<CharacterController> CharacterController::player;
engine::Ref<CharacterController> CharacterController::lastHitNpc;

namespace {

using CC = CharacterController;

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
                              .operation("delayedProfileFadeOut", &CC::delayedProfileFadeOut);

// Taps are only queued while the player stands or recovers from a kill, so a player can build a
// long queue only while the game is not yet "playing"; this bound is far above any real use.
constexpr std::size_t kMaxQueuedRequests = ActionQueue::kCapacity;

bool playing() {
    return GameManager::instance && GameManager::instance->state() == GameState::Playing;
}

}  // namespace

void CharacterController::onCreate() {
    if (engine::GameObject* r = rig.get()) anim = r->getComponent<engine::Animator>();
    if (isPlayer) player = this;
}

void CharacterController::onDestroy() {
    // The same object and method pair that onFirstFrame subscribed; left in place, it would refer
    // to a destroyed player.
    if (isPlayer && InputManager::instance)
        InputManager::instance->unsubscribe({this, &CharacterController::hitButtonPressed});
}

void CharacterController::onFirstFrame() {
    playerState_ = PlayerState::Standing;
    actionQueue.clear();
    engine::Animator* animator = anim.get();
    if (!isPlayer) {
        if (animator) animator->setBool("IsPlayer", false);
        return;
    }
    if (weapon && hand) weapon->gameObject().setParent(hand.get(), true);
    WeaponManager* weapons = WeaponManager::instance.get();
    if (animator && weapons) animator->play(weapons->getIdleAnimationString(false));
    if (InputManager::instance)
        InputManager::instance->subscribe({this, &CharacterController::hitButtonPressed});
    side = 1;
    if (animator) animator->setBool("IsPlayer", true);
    PlayerFight fight;
    if (weapons) weapons->updateSelectedWeapon(weapon.get(), fight);
    if (HatManager* hats = HatManager::instance.get(); hats && !hats->dropped)
        hats->updateSelectedHat(hat.get(), fight);
}

// The order matters. A request taken by updateInput makes the player Running before
// updateAnimations looks, so no idle cross-fade starts, and updatePlaybackAndRecovery starts the
// strike animation in the same frame. A return to Standing made at the end of the frame is seen by
// the next frame's updateAnimations, unless a queued request comes first.
void CharacterController::onFrame() {
    const bool dead = taggedDead();
    if (!isPlayer && dead) deadNpcAnimation();
    if (isPlayer && playing()) updateInput();
    if (!isPlayer && !dead) npcLogic();
    updateAnimations();
    endOfRun();
    updatePlaybackAndRecovery();
}

bool CharacterController::taggedDead() const {
    return gameObject().tag == "Dead";
}

engine::RigidBody2D* CharacterController::body() const {
    return getComponent<engine::RigidBody2D>();
}

void CharacterController::startDying() {
    playerState_ = PlayerState::Dying;
}

void CharacterController::recoverAfterHit() {
    // A kill during a dash ends its chance of missing: the stopper it reaches next is no miss.
    if (playerState_ == PlayerState::Running) dashHasKilled = true;
    playerState_ = PlayerState::RecoveringAfterHit;
}

// Playback rate of the animator, not movement: 3 in a dash, 0.1 while a landed blow is held,
// otherwise 1.
void CharacterController::setSpeed(float speed) {
    if (engine::Animator* a = anim.get()) a->speed = speed;
}

// ---- the player's strike requests

void CharacterController::hitButtonPressed(bool isRight) {
    if (playerState_ != PlayerState::Standing && playerState_ != PlayerState::RecoveringAfterHit)
        return;
    forceLastHitNpcAnimation();
    if (actionQueue.size() < kMaxQueuedRequests) actionQueue.push_back(isRight ? -1 : 1);
}

void CharacterController::updateInput() {
    if (playerState_ != PlayerState::Standing && playerState_ != PlayerState::RecoveringAfterHit)
        return;
    if (actionQueue.empty()) return;
    // One request per frame, and hit leaves both accepting states, so the rest wait. They may
    // start during RecoveringAfterHit, which lets a queued strike cut short the pause after a
    // kill.
    const std::int32_t request = actionQueue.front();
    actionQueue.pop_front();
    if (request == -1)
        leftAction();
    else
        rightAction();
}

// The names follow the queue's values: -1, "left" of zero, asks for a strike to the right.
void CharacterController::leftAction() {
    // Turning comes first because hit takes the dash direction and the stopper's place from side.
    if (side != 1) turnRight();
    hit();
}

void CharacterController::rightAction() {
    if (side != -1) turnLeft();
    hit();
}

void CharacterController::turnRight() {
    side = 1;
    gameObject().setLocalEulerAngles({0, 0, 0});
}

void CharacterController::turnLeft() {
    side = -1;
    // Half a turn about the y axis mirrors the figure with its children, so the reach box changes
    // sides too.
    gameObject().setLocalEulerAngles({0, 180, 0});
}

void CharacterController::hit() {
    if (!isPlayer) {
        enemyHit();
        return;
    }
    if (AudioManager::instance) AudioManager::instance->playSwingSound();
    setSpeed(3);
    // Counted from the start of the dash, not from the blow: for a strike begun at 10.0 this timer
    // runs out after 10.4, however early the kill came.
    duration3 = world().clock().time() + 0.4;
    if (WeaponManager* weapons = WeaponManager::instance.get())
        hitString = weapons->getHitAnimationString();
    if (rangeCollider) rangeCollider->gameObject().setActive(true);
    placeStopper();
    dashHasKilled = false;
    state_ = ActionCode::Striking;
    playerState_ = PlayerState::Running;
    if (engine::RigidBody2D* b = body()) b->setVelocity({static_cast<float>(side) * 100.0f, 0});
}

// Puts the stopper 20 units ahead in the facing direction: from x = 5 facing left it lands at -15.
// Its height is kept.
void CharacterController::placeStopper() {
    engine::GameObject* s = stopper.get();
    if (!s) return;
    const engine::Vec3 at = s->position();
    s->setPosition({gameObject().position().x + static_cast<float>(side) * 20.0f, at.y, 0});
}

void CharacterController::forceLastHitNpcAnimation() {
    CharacterController* npc = lastHitNpc.get();
    if (!npc) return;
    if (engine::Animator* a = npc->anim.get(); a && WeaponManager::instance)
        a->play(WeaponManager::instance->getGotHitAnimationString());
    // Far in the future, so deadNpcAnimation does not play the same animation again on its own
    // timer.
    npc->deathTime = world().clock().time() + 99999;
    lastHitNpc = nullptr;
}

// ---- contacts

void CharacterController::onTriggerEnter(engine::Component& other) {
    if (!isPlayer) {
        enemyTriggered(other);
        return;
    }
    // Contacts with enemies are handled on the enemy's side, in enemyTriggered. The object's name
    // is the only test, so renaming the stopper would leave a dash that kills nobody without an
    // end.
    if (other.gameObject().name == "stopper") arriveAtStopper();
}

void CharacterController::arriveAtStopper() {
    // A physics step reports its contacts in no fixed order: a reach box that met an enemy in
    // the step in which the body met the stopper kills before the stopper is judged.
    if (!dashHasKilled) killEnemyInReach();
    // A kill stops the body only after the step that carried it onto the stopper, so the stopper
    // is reported a step after a kill near the end of the dash. That dash did not miss.
    if (dashHasKilled) return;
    placeStopper();
    if (engine::RigidBody2D* b = body()) b->setVelocity({0, 0});
    if (rangeCollider) rangeCollider->gameObject().setActive(false);
    actionQueue.clear();
    // The flag excuses one miss and is used up by it: no report to the game manager and no
    // stagger.
    if (lastHitProcced) {
        lastHitProcced = false;
        playerState_ = PlayerState::Standing;
        return;
    }
    if (GameManager::instance) GameManager::instance->missed();
    // missed runs first, and should it leave the player dying, the stagger below must not replace
    // that state.
    if (playerState_ == PlayerState::Dying) return;
    if (engine::Animator* a = anim.get()) a->play("special_stagger");
    if (WeaponManager::instance) WeaponManager::instance->clearEffects();
    playerState_ = PlayerState::RecoveringAfterMiss;
    const float recovery = HatManager::instance ? HatManager::instance->getRecoveryTime() : 0.75f;
    duration = world().clock().time() + recovery;
    if (CameraManager::instance)
        CameraManager::instance->flash(Constants::missedColor, Constants::missedFlashSpeed);
}

// Looks for enemies overlapping the reach box now and gives each the contact it would have had
// from physics, until a kill switches the box off.
void CharacterController::killEnemyInReach() {
    engine::BoxCollider2D* reach = rangeCollider.get();
    if (!reach || !reach->isActiveAndEnabled()) return;
    // Taken out while the kills run, in case one of them asks again.
    std::vector<engine::Ref<engine::Collider2D>> touched = std::move(touchedScratch_);
    touched.clear();
    reach->touching(touchingScratch_);
    // The raw pointers become handles because a kill can destroy objects while the list is still
    // being walked.
    for (engine::Collider2D* c : touchingScratch_)
        touched.emplace_back(c);
    for (const engine::Ref<engine::Collider2D>& c : touched) {
        // The first kill takes the reach box out of physics.
        if (!c || !reach->isActiveAndEnabled()) break;
        CharacterController* npc = c->getComponent<CharacterController>();
        // The reach box's object is named Range, which enemyTriggered takes as a killing contact.
        if (npc && !npc->isPlayer) npc->enemyTriggered(*reach);
    }
    touchedScratch_ = std::move(touched);
}

// ---- animation

void CharacterController::updateAnimations() {
    engine::Animator* a = anim.get();
    if (isPlayer) {
        // Only the change into Standing starts the fade. Before the first frame the previous state
        // is empty, which differs from Standing, so a player standing in the first frame fades
        // too.
        if (a && playerState_ == PlayerState::Standing &&
            previousPlayerState_ != PlayerState::Standing && WeaponManager::instance)
            a->crossFade(WeaponManager::instance->getIdleAnimationString(true), 0.4f);
        previousPlayerState_ = playerState_;
        return;
    }
    if (taggedDead() || !a) return;
    const engine::RigidBody2D* b = body();
    // At difficulty 3 an enemy walks at 30 units, which gives a Speed of 1.
    a->setFloat("Speed", b ? std::abs(b->velocity().x) / 30.0f : 0.0f);
    a->setInt("State", value(state_));
}

void CharacterController::updatePlaybackAndRecovery() {
    const double now = world().clock().time();
    if (playerState_ == PlayerState::RecoveringAfterHit) {
        // Both must hold: the blow has landed and 0.4 seconds have passed since the dash began. A
        // strike animation that finishes earlier ends the pause through animHitComplete instead.
        if (state_ == ActionCode::BlowLanded && duration3 < now) {
            setSpeed(1);
            playerState_ = PlayerState::Standing;
        }
    } else if (playerState_ == PlayerState::RecoveringAfterMiss) {
        setSpeed(1);
        if (duration < now) playerState_ = PlayerState::Standing;
    } else if (playerState_ == PlayerState::Running) {
        setSpeed(3);
        engine::Animator* a = anim.get();
        if (a && a->currentStateName() != hitString) a->play(hitString);
        if (WeaponManager* weapons = WeaponManager::instance.get()) {
            PlayerFight fight;
            weapons->playEffect(fight);
        }
    } else if (playerState_ == PlayerState::Dying || playerState_ == PlayerState::Standing) {
        // Enemies stay in Standing throughout, so this branch holds their playback at normal
        // speed.
        setSpeed(1);
    }
}

void CharacterController::animHit() {
    if (!isPlayer) {
        enemyAnimHit();
        return;
    }
    state_ = ActionCode::BlowLanded;
    if (AudioManager::instance) AudioManager::instance->playHitSound();
    if (WeaponManager* weapons = WeaponManager::instance.get()) {
        PlayerFight fight;
        weapons->hitMoment(fight);
    }
    if (playerState_ == PlayerState::Standing) return;
    forceLastHitNpcAnimation();
    // Holds the impact pose almost still until updatePlaybackAndRecovery restores the speed. It
    // lasts only in RecoveringAfterHit; while Running, the next frame step sets 3 again.
    setSpeed(0.1f);
}

void CharacterController::animHitComplete() {
    state_ = ActionCode::Idle;
    // A dying player stays dying and a miss ends by its own timer, so the end of the animation may
    // not return either to Standing.
    if (!isPlayer || playerState_ == PlayerState::Dying ||
        playerState_ == PlayerState::RecoveringAfterMiss)
        return;
    // A dash still under way ends by a kill or the stopper, not by its animation.
    if (playerState_ != PlayerState::Running) playerState_ = PlayerState::Standing;
    setSpeed(1);
    if (engine::Animator* a = anim.get()) a->setBool("Combat", false);
}

void CharacterController::gameOver() {
    if (GameManager::instance) GameManager::instance->gameOver();
}
