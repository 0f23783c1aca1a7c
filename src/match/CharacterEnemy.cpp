// The enemy role of CharacterController: walking in its line, attacking a player it reaches,
// being killed, dying, and the end of the run that the attacker's blow brings.
#include <algorithm>
#include <cmath>

#include "interface/AudioManager.h"
#include "interface/CameraManager.h"
#include "interface/UIManager.h"
#include "items/HatManager.h"
#include "items/WeaponManager.h"
#include "match/CharacterController.h"
#include "match/GameManager.h"
#include "match/NpcGenerator.h"
#include "match/PlayerFight.h"
#include "platform/animation/Animator.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

namespace {

// The colour a dead figure darkens to before it fades. Channels run from 0 to 1, so 7 of 255 is
// about 0.027.
constexpr engine::Color kDark{7.0f / 255.0f, 13.0f / 255.0f, 10.0f / 255.0f, 1};

// A repeated lerp closes only a part of the remaining gap each time, so an exact comparison might
// never become true. The tolerance applies to each channel separately, alpha included.
bool nearlyEqual(const engine::Color& a, const engine::Color& b) {
    constexpr float kTolerance = 1e-3f;
    return std::abs(a.r - b.r) < kTolerance && std::abs(a.g - b.g) < kTolerance &&
           std::abs(a.b - b.b) < kTolerance && std::abs(a.a - b.a) < kTolerance;
}

CharacterController* thePlayer() {
    return CharacterController::player.get();
}

}  // namespace

// Walking speed is difficulty times side times 10: at difficulty 3 an enemy of side -1 moves at x
// velocity -30. Leader and followers use the same formula.
void CharacterController::npcLogic() {
    engine::RigidBody2D* b = body();
    const CharacterController* p = thePlayer();
    // Tested before the action code, so an enemy in any state halts once the player is dying.
    if (p && p->playerState() == PlayerState::Dying) {
        if (b) b->setVelocity({0, 0});
        return;
    }
    if (state_ != ActionCode::Idle) return;
    const engine::GameObject* front = npcInFront.get();
    // A follower walks while the enemy in front exists and is not tagged dead. When that ends,
    // this frame only makes it the leader, and the next idle frame sets its velocity through the
    // first branch.
    if (facingPlayer || (front && front->tag != "Dead")) {
        const float d = GameManager::instance ? GameManager::instance->difficulty : 3.0f;
        if (b) b->setVelocity({d * static_cast<float>(side) * 10.0f, 0});
    } else {
        facingPlayer = true;
    }
}

// Plays the struck animation once per death, with `deathTime` as the trigger. If `die` sets it to
// 12.0, the first later frame, say at 12.02, plays the animation and moves the trigger to
// 100011.02.
void CharacterController::deadNpcAnimation() {
    const double now = world().clock().time();
    if (!(deathTime < now)) return;
    if (engine::Animator* a = anim.get(); a && WeaponManager::instance) {
        WeaponManager& weapons = *WeaponManager::instance;
        a->play(randomGotHitString ? weapons.getRandomGotHitString()
                                   : weapons.getGotHitAnimationString());
    }
    // Moved on even when the animator or the WeaponManager is absent, so a skipped animation is
    // not tried again.
    deathTime = now + 99999;
}

// Makes the remaining living enemies die with a dying player. `endingNpc` lets this pass only once
// per enemy, and enemyHit sets it on the attacker, which therefore stays to finish its blow.
void CharacterController::endOfRun() {
    const CharacterController* p = thePlayer();
    if (!p || p->playerState() != PlayerState::Dying || endingNpc) return;
    endingNpc = true;
    if (isPlayer || taggedDead()) return;
    // Holds the figure in its current pose while die(true) darkens and fades it.
    if (engine::Animator* a = anim.get()) a->setEnabled(false);
    startSequence("die", die(true));
}

void CharacterController::setBodyColliderEnabled(bool on) {
    if (auto* c = getComponent<engine::Collider2D>()) c->setEnabled(on);
}

// The name of the touched object decides the outcome: "Range" means the player's reach caught this
// enemy, "Player" means this enemy reached the player.
void CharacterController::enemyTriggered(engine::Component& other) {
    CharacterController* p = thePlayer();
    if (!p || taggedDead()) return;
    const std::string& name = other.gameObject().name;
    // A dead enemy is never killed twice, and a dying player is never attacked twice: two
    // contacts of one physics step would otherwise count a kill or a death twice.
    if (name == "Range") {
        if (p->playerState() != PlayerState::Dying) killed(false);
        return;
    }
    // A running player can be touched without either side being hurt.
    if (name != "Player" || p->playerState() == PlayerState::Running ||
        p->playerState() == PlayerState::Dying)
        return;
    PlayerFight fight;
    // The hat is asked only once an attack is really due. A block turns the contact into a kill of
    // this enemy; without a HatManager nothing blocks.
    const bool blocked = HatManager::instance && HatManager::instance->blockProc(fight);
    if (!blocked) {
        if (CameraManager::instance)
            CameraManager::instance->toggleGrayscale(true, {0, 0, 0, 0.6f});
        if (engine::RigidBody2D* b = body()) b->setVelocity({0, 0});
        hit();
        // The player's animator stays off until enemyAnimHit turns it on again for the fall.
        if (engine::Animator* a = p->anim.get()) a->setEnabled(false);
    } else if (!taggedDead()) {
        killed(false);
    }
}

void CharacterController::enemyHit() {
    CharacterController* p = thePlayer();
    if (!p) return;
    p->startDying();
    endingNpc = true;
    state_ = ActionCode::Striking;
    // Must come before "hitSucceeded" is started below, or that sequence would be stopped as well.
    p->stopAllSequences();
    if (engine::Animator* a = anim.get(); a && WeaponManager::instance)
        a->play(WeaponManager::instance->getHitAnimationString());
    engine::Ref<CharacterController> struck(p);
    // The target is passed as a parameter because a coroutine copies its parameters into its own
    // frame. A capture would live in the temporary lambda, which is gone after this statement. The
    // Ref is checked again when the body runs.
    p->startSequence("hitSucceeded",
                     [](engine::Ref<CharacterController> target) -> engine::Sequence {
                         if (CharacterController* t = target.get()) t->gotHit();
                         co_return;
                     }(struck));
    if (engine::RigidBody2D* b = p->body()) b->setVelocity({0, 0});
    p->setBodyColliderEnabled(false);
}

// For the player, or while the player is Stopped, this only halts the fighter. Otherwise an enemy
// starts its death; old sequences are stopped first so that the new one survives.
void CharacterController::gotHit() {
    const CharacterController* p = thePlayer();
    if (isPlayer || (p && p->state() == ActionCode::Stopped)) {
        actionQueue.clear();
        setSpeed(1);
        state_ = ActionCode::Stopped;
        return;
    }
    state_ = ActionCode::Idle;
    stopAllSequences();
    startSequence("die", die(false));
}

void CharacterController::killed(bool effectKill) {
    if (taggedDead() || state_ == ActionCode::Stopped || state_ == ActionCode::SentToDie) return;
    // Stored before gotHit, because the death it starts leads deadNpcAnimation to choose the
    // animation by this flag.
    randomGotHitString = effectKill;
    setBodyColliderEnabled(false);
    if (engine::GameObject* s = stopper.get()) world().destroy(*s);
    CharacterController* p = thePlayer();
    // Takes the reach box out of play, so the strike that made this kill touches no further enemy
    // with it.
    if (p && p->rangeCollider) p->rangeCollider->gameObject().setActive(false);
    // Runs before recoverAfterHit, since it reads the player's action code to decide whether the
    // enemy dies.
    gotHit();
    if (engine::RigidBody2D* b = body()) b->setVelocity({0, 0});
    if (p) {
        if (engine::RigidBody2D* b = p->body()) b->setVelocity({0, 0});
        p->recoverAfterHit();
    }
    // Set after gotHit, which puts the code back to Idle on its way to the death.
    state_ = ActionCode::Stopped;
    if (GameManager::instance) GameManager::instance->enemyKilled(effectKill);
}

// Gives all parts one colour, skipping empty ones, which is why `die` can read `sr1` alone to
// follow the fade.
void CharacterController::paintFigure(const engine::Color& color) {
    for (engine::Ref<engine::SpriteRenderer>* part :
         {&sr1, &sr2, &sr3, &sr4, &sr5, &sr6, &sr7, &sr8, &sr9, &sr10}) {
        if (engine::SpriteRenderer* r = part->get()) r->color = color;
    }
}

// Takes the enemy out of its line, darkens it, waits, fades it and destroys it. With `end` true
// the struck animation is put off by 99999 and the enemy does not become `lastHitNpc`.
engine::Sequence CharacterController::die(bool end) {
    engine::Clock& clock = world().clock();
    deathTime = end ? clock.time() + 99999 : clock.time();
    gameObject().tag = "Dead";
    if (NpcGenerator* g = generator.get()) {
        g->removeNpc(*this);
        --g->count;
    }
    state_ = ActionCode::SentToDie;
    if (!end) lastHitNpc = this;
    // Counted from the start of the death, so the darkening uses up part of the 3 seconds.
    const double decay = clock.time() + 3;

    co_await engine::nextFrame();
    while (sr1 && !nearlyEqual(sr1->color, kDark)) {
        paintFigure(engine::lerp(sr1->color, kDark, 15.0f * static_cast<float>(clock.deltaTime())));
        co_await engine::nextFrame();
    }
    while (decay > clock.time())
        co_await engine::nextFrame();
    // Each step removes a share of the remaining alpha. At a frame time of 0.02 the share is 0.1,
    // so alpha goes 1, 0.9, 0.81 and passes below 0.2 after 16 steps.
    while (sr1 && sr1->color.a > 0.2f) {
        const engine::Color c = sr1->color;
        paintFigure(
            engine::lerp(c, {c.r, c.g, c.b, 0}, 5.0f * static_cast<float>(clock.deltaTime())));
        co_await engine::nextFrame();
    }
    world().destroy(gameObject());
}

void CharacterController::enemyAnimHit() {
    CharacterController* p = thePlayer();
    state_ = ActionCode::BlowLanded;
    if (AudioManager* audio = AudioManager::instance.get()) {
        audio->playEnding();
        audio->playSoundTrack("");
    }
    if (p) {
        // The animator was turned off when the attack began and must be on again for the struck
        // animation played below.
        if (engine::Animator* a = p->anim.get()) a->setEnabled(true);
    }
    PlayerFight fight;
    if (HatManager::instance) HatManager::instance->dropHat(fight);
    if (WeaponManager::instance) WeaponManager::instance->dropWeapon(fight);
    invoke("gameOver", 3);
    if (p) {
        p->startDying();
        if (engine::Animator* a = p->anim.get(); a && WeaponManager::instance)
            a->play(WeaponManager::instance->getGotHitAnimationString());
    }
    stopAllSequences();
    startSequence("Shake", Shake());
    if (UIManager::instance) UIManager::instance->newFloatingText("", 6);
    if (p) {
        // Turns the player towards the attacker: one of side -1 walks left, so it came from the
        // right.
        if (side == -1)
            p->turnRight();
        else
            p->turnLeft();
    }
}

engine::Sequence CharacterController::Shake() {
    engine::Camera* camera = engine::Camera::main(world());
    if (!camera) co_return;
    engine::Ref<engine::GameObject> cam(&camera->gameObject());
    engine::Clock& clock = world().clock();
    engine::Random& random = world().random();
    float elapsed = 0;
    const engine::Vec3 origin = cam->position();
    while (elapsed < shakeDuration) {
        // Dividing by the time scale gives real seconds: 0.01 of game time at scale 0.5 counts as
        // 0.02.
        elapsed += static_cast<float>(clock.deltaTime() / clock.timeScale());
        // Full strength for the first three quarters, then a straight fall to 0. With a duration
        // of 0.55 the fall starts at 0.4125 and the damper is 0.5 at 0.48125.
        const float damper = 1.0f - std::clamp(4.0f * elapsed / shakeDuration - 3.0f, 0.0f, 1.0f);
        shakeX = (2.0f * random.range(0.0f, 1.0f) - 1.0f) * magnitude * damper;
        shakeY = (2.0f * random.range(0.0f, 1.0f) - 1.0f) * magnitude * damper;
        if (!cam) co_return;
        // Each offset is added to the starting position, not the current one, so the camera does
        // not drift.
        cam->setPosition(origin + engine::Vec3{shakeX, shakeY, 0});
        co_await engine::nextFrame();
    }
    if (cam) cam->setPosition(origin);
}

void CharacterController::delayedProfileFadeOut() {
    startSequence("profileFadeOut", profileFadeOut());
}

engine::Sequence CharacterController::profileFadeOut() {
    engine::Clock& clock = world().clock();
    // Alpha drops by 2 per second, so a full border is gone in half a second. The picture takes
    // the same alpha through its colour property.
    while (profileBorder && profileBorder->color.a > 0) {
        engine::Color c = profileBorder->color;
        c.a -= 2.0f * static_cast<float>(clock.deltaTime());
        profileBorder->color = c;
        if (engine::GameObject* picture = profilePicture.get()) {
            if (auto* r = picture->getComponent<engine::SpriteRenderer>())
                r->setColorProperty("_Color", {1, 1, 1, c.a});
        }
        co_await engine::nextFrame();
    }
    if (engine::GameObject* picture = profilePicture.get()) {
        // Shifts the picture in depth by a random amount: -0.11 to about -0.06 for side 1, and
        // 0.11 to about 0.16 for side -1.
        const float s = -static_cast<float>(side) * 0.1100002f;
        engine::Vec3 at = picture->localPosition();
        at.z += world().random().range(s, s + 0.05f);
        picture->setLocalPosition(at);
    }
}
