#include "match/PlayerRole.h"

#include "interface/AudioManager.h"
#include "interface/CameraManager.h"
#include "items/HatManager.h"
#include "items/ItemEvents.h"
#include "items/WeaponManager.h"
#include "lightning/DemoScript.h"
#include "match/CharacterController.h"
#include "match/Constants.h"
#include "match/GameManager.h"
#include "match/NpcGenerator.h"
#include "match/PlayerFight.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteRenderer.h"

namespace {

// Taps are only queued while the player stands or recovers from a kill, so a player can build a
// long queue only while the game is not yet "playing"; this bound is far above any real use.
constexpr std::size_t kMaxQueuedRequests = ActionQueue::kCapacity;

}  // namespace

void PlayerRole::firstFrame() {
    playerState_ = PlayerState::Standing;
    self_.actionQueue.clear();
    engine::Animator* animator = self_.anim.get();
    if (self_.weapon && self_.hand) self_.weapon->gameObject().setParent(self_.hand.get(), true);
    WeaponManager* weapons = WeaponManager::instance.get();
    if (animator && weapons) animator->play(weapons->getIdleAnimationString(false));
    self_.side = 1;
    if (animator) animator->setBool("IsPlayer", true);
    const ItemFight fight = playerFight();
    if (weapons) weapons->updateSelectedWeapon(self_.weapon.get(), fight);
    if (HatManager* hats = HatManager::instance.get(); hats && !hats->dropped())
        hats->updateSelectedHat(self_.hat.get(), fight);
}

void PlayerRole::frame(bool playing) {
    if (playing) updateInput();
    updateAnimations();
    updatePlaybackAndRecovery();
}

void PlayerRole::startDying() {
    playerState_ = PlayerState::Dying;
}

void PlayerRole::hearItems() {
    // Only the newest player of the fight answers, as it is the one the items were handed.
    const auto whilePlayer = [this](void (PlayerRole::*act)()) {
        return [this, act] {
            if (CharacterController::player.get() == &self_) (this->*act)();
        };
    };
    hatBlocked_ = ItemEvents::hatBlocked.connect(whilePlayer(&PlayerRole::showShield));
    lightningOnEveryEnemy_ =
        ItemEvents::lightningOnEveryEnemy.connect(whilePlayer(&PlayerRole::lightningOnEveryEnemy));
    berserk_ = ItemEvents::berserk.connect(whilePlayer(&PlayerRole::berserk));
}

// The right side's enemies die first.
void PlayerRole::lightningOnEveryEnemy() {
    killAll(self_.rightGenerator.get());
    killAll(self_.leftGenerator.get());
}

void PlayerRole::berserk() {
    spareNextMiss();
    killAll(self_.side == 1 ? self_.rightGenerator.get() : self_.leftGenerator.get());
}

// The list is copied first: a kill takes its enemy out of the list, and an enemy that for any
// reason stayed in it must not loop forever. Each bolt comes just before its kill.
void PlayerRole::killAll(NpcGenerator* generator) {
    if (!generator) return;
    const std::vector<engine::Ref<CharacterController>> enemies = generator->npcs();
    for (const engine::Ref<CharacterController>& enemy : enemies) {
        CharacterController* e = enemy.get();
        if (!e) continue;
        if (DemoScript* lightning = DemoScript::instance.get())
            lightning->lightningEffect(self_.gameObject().position(), e->gameObject().position());
        e->killed(true);
    }
}

void PlayerRole::spareNextMiss() {
    lastHitProcced = true;
}

void PlayerRole::recoverAfterHit() {
    if (self_.rangeCollider) self_.rangeCollider->gameObject().setActive(false);
    if (engine::RigidBody2D* b = self_.body()) b->setVelocity({0, 0});
    // A kill during a dash ends its chance of missing: the stopper it reaches next is no miss.
    if (playerState_ == PlayerState::Running) dashHasKilled = true;
    playerState_ = PlayerState::RecoveringAfterHit;
    if (AudioManager* audio = AudioManager::instance.get()) audio->strikeLanded();
}

void PlayerRole::attacked() {
    startDying();
    self_.stopAllSequences();
    engine::Ref<CharacterController> struck(&self_);
    self_.startSequence("hitSucceeded",
                        [](engine::Ref<CharacterController> target) -> engine::Sequence {
                            if (CharacterController* t = target.get()) t->gotHit();
                            co_return;
                        }(struck));
    if (engine::RigidBody2D* b = self_.body()) b->setVelocity({0, 0});
    self_.setBodyColliderEnabled(false);
}

void PlayerRole::gotHit() {
    self_.stopStruck();
}

void PlayerRole::freeze() {
    if (engine::Animator* a = self_.anim.get()) a->setEnabled(false);
}

void PlayerRole::fallToTheBlow() {
    engine::Animator* a = self_.anim.get();
    if (a) a->setEnabled(true);
    startDying();
    if (a && WeaponManager::instance) a->play(WeaponManager::instance->getGotHitAnimationString());
}

void PlayerRole::showShield() {
    if (engine::Animator* shield = self_.shieldEffect.get()) {
        shield->speed = 4;
        shield->play("Open");
    }
}

void PlayerRole::dressForRun(bool hatLost) {
    if (hatLost) {
        if (engine::SpriteRenderer* hat = self_.hat.get()) hat->sprite = nullptr;
    }
    if (engine::LineRenderer* cloak = self_.cloak.get()) cloak->setEnabled(true);
}

// ---- strike requests

void PlayerRole::hitButtonPressed(bool isRight) {
    if (playerState_ != PlayerState::Standing && playerState_ != PlayerState::RecoveringAfterHit)
        return;
    forceLastHitNpcAnimation();
    if (self_.actionQueue.size() < kMaxQueuedRequests)
        self_.actionQueue.push_back(isRight ? -1 : 1);
}

void PlayerRole::updateInput() {
    if (playerState_ != PlayerState::Standing && playerState_ != PlayerState::RecoveringAfterHit)
        return;
    ActionQueue& queue = self_.actionQueue;
    if (queue.empty()) return;
    const std::int32_t request = queue.front();
    queue.pop_front();
    if (request == -1)
        leftAction();
    else
        rightAction();
}

// The names follow the queue's values: -1, "left" of zero, asks for a strike to the right.
void PlayerRole::leftAction() {
    if (self_.side != 1) self_.turnRight();
    hit();
}

void PlayerRole::rightAction() {
    if (self_.side != -1) self_.turnLeft();
    hit();
}

void PlayerRole::hit() {
    if (AudioManager::instance) AudioManager::instance->playSwingSound();
    self_.setSpeed(3);
    duration3 = self_.world().clock().time() + 0.4;
    if (WeaponManager* weapons = WeaponManager::instance.get())
        hitString = weapons->getHitAnimationString();
    if (self_.rangeCollider) self_.rangeCollider->gameObject().setActive(true);
    placeStopper();
    dashHasKilled = false;
    self_.state_ = ActionCode::Striking;
    playerState_ = PlayerState::Running;
    if (engine::RigidBody2D* b = self_.body())
        b->setVelocity({static_cast<float>(self_.side) * 100.0f, 0});
}

void PlayerRole::placeStopper() {
    engine::GameObject* s = self_.stopper.get();
    if (!s) return;
    const engine::Vec3 at = s->position();
    s->setPosition(
        {self_.gameObject().position().x + static_cast<float>(self_.side) * 20.0f, at.y, 0});
}

void PlayerRole::forceLastHitNpcAnimation() {
    CharacterController* npc = CharacterController::lastHitNpc.get();
    if (!npc) return;
    npc->enemyRole().forceStruckAnimation();
    CharacterController::lastHitNpc = nullptr;
}

// ---- contacts

void PlayerRole::triggered(const engine::Component& other) {
    if (other.gameObject().name == "stopper") arriveAtStopper();
}

void PlayerRole::arriveAtStopper() {
    // A physics step reports its contacts in no fixed order: a reach box that met an enemy in
    // the step in which the body met the stopper kills before the stopper is judged.
    if (!dashHasKilled) killEnemyInReach();
    // A kill stops the body only after the step that carried it onto the stopper, so the stopper
    // is reported a step after a kill near the end of the dash. That dash did not miss.
    if (dashHasKilled) return;
    placeStopper();
    if (engine::RigidBody2D* b = self_.body()) b->setVelocity({0, 0});
    if (self_.rangeCollider) self_.rangeCollider->gameObject().setActive(false);
    self_.actionQueue.clear();
    if (lastHitProcced) {
        lastHitProcced = false;
        playerState_ = PlayerState::Standing;
        return;
    }
    if (GameManager::instance) GameManager::instance->missed();
    if (AudioManager* audio = AudioManager::instance.get()) audio->strikeMissed();
    if (playerState_ == PlayerState::Dying) return;
    if (engine::Animator* a = self_.anim.get()) a->play("special_stagger");
    if (WeaponManager::instance) WeaponManager::instance->clearEffects();
    playerState_ = PlayerState::RecoveringAfterMiss;
    const float recovery = HatManager::instance ? HatManager::instance->getRecoveryTime() : 0.75f;
    duration = self_.world().clock().time() + recovery;
    if (CameraManager::instance)
        CameraManager::instance->flash(Constants::missedColor, Constants::missedFlashSpeed);
}

void PlayerRole::killEnemyInReach() {
    engine::BoxCollider2D* reach = self_.rangeCollider.get();
    if (!reach || !reach->isActiveAndEnabled()) return;
    // Taken out while the kills run, in case one of them asks again.
    std::vector<engine::Ref<engine::Collider2D>> touched = std::move(touchedScratch_);
    touched.clear();
    reach->touching(touchingScratch_);
    for (engine::Collider2D* c : touchingScratch_)
        touched.emplace_back(c);
    for (const engine::Ref<engine::Collider2D>& c : touched) {
        // The first kill takes the reach box out of physics.
        if (!c || !reach->isActiveAndEnabled()) break;
        CharacterController* npc = c->getComponent<CharacterController>();
        if (npc && !npc->isPlayer) npc->enemyRole().triggered(*reach);
    }
    touchedScratch_ = std::move(touched);
}

// ---- animation

void PlayerRole::updateAnimations() {
    engine::Animator* a = self_.anim.get();
    if (a && playerState_ == PlayerState::Standing &&
        previousPlayerState_ != PlayerState::Standing && WeaponManager::instance)
        a->crossFade(WeaponManager::instance->getIdleAnimationString(true), 0.4f);
    previousPlayerState_ = playerState_;
}

void PlayerRole::updatePlaybackAndRecovery() {
    const double now = self_.world().clock().time();
    if (playerState_ == PlayerState::RecoveringAfterHit) {
        if (self_.state_ == ActionCode::BlowLanded && duration3 < now) {
            self_.setSpeed(1);
            playerState_ = PlayerState::Standing;
        }
    } else if (playerState_ == PlayerState::RecoveringAfterMiss) {
        self_.setSpeed(1);
        if (duration < now) playerState_ = PlayerState::Standing;
    } else if (playerState_ == PlayerState::Running) {
        self_.setSpeed(3);
        engine::Animator* a = self_.anim.get();
        if (a && a->currentStateName() != hitString) a->play(hitString);
        if (WeaponManager* weapons = WeaponManager::instance.get()) {
            const ItemFight fight = playerFight();
            weapons->playEffect(fight);
        }
    } else if (playerState_ == PlayerState::Dying || playerState_ == PlayerState::Standing) {
        self_.setSpeed(1);
    }
}

void PlayerRole::animHit() {
    self_.state_ = ActionCode::BlowLanded;
    // A blow that has already killed sounds at once; one still on its way sounds when the dash
    // ends, as the kill or as a strike at nothing.
    if (AudioManager* audio = AudioManager::instance.get()) {
        if (playerState_ == PlayerState::RecoveringAfterHit)
            audio->playHitSound();
        else
            audio->holdHitSound();
    }
    if (WeaponManager* weapons = WeaponManager::instance.get()) {
        const ItemFight fight = playerFight();
        weapons->hitMoment(fight);
    }
    if (playerState_ == PlayerState::Standing) return;
    forceLastHitNpcAnimation();
    self_.setSpeed(0.1f);
}

void PlayerRole::animHitComplete() {
    if (playerState_ == PlayerState::Dying || playerState_ == PlayerState::RecoveringAfterMiss)
        return;
    if (playerState_ != PlayerState::Running) playerState_ = PlayerState::Standing;
    self_.setSpeed(1);
    if (engine::Animator* a = self_.anim.get()) a->setBool("Combat", false);
}
