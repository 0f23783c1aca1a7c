/*
 * Runs an enemy from its place in a line to its death or to the blow that ends the run. Each frame
 * either walks it or, once it is tagged "Dead", plays its struck animation; trigger contacts
 * decide between being killed and attacking. A kill goes through `killed` and `gotHit` into the
 * `die` sequence, while an attack goes through `hit` and, on the rig's event, `animHit`.
 * `deathTime` links `die` to the frame code, and `endingNpc` keeps the end of the run from being
 * handled twice. Body, animator, action code and sequences belong to the fighter `self_`.
 */
#include "match/EnemyRole.h"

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
#include "platform/physics/RigidBody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

namespace {

// Opaque, so the darkening in `die` leaves the figure fully visible and only the later fade
// touches its alpha.
constexpr engine::Color kDark{7.0f / 255.0f, 13.0f / 255.0f, 10.0f / 255.0f, 1};

// Ends the darkening loop of `die`: 0.001 per channel is less than one step of 1/255, so the
// remaining difference cannot be seen.
bool nearlyEqual(const engine::Color& a, const engine::Color& b) {
    constexpr float kTolerance = 1e-3f;
    return std::abs(a.r - b.r) < kTolerance && std::abs(a.g - b.g) < kTolerance &&
           std::abs(a.b - b.b) < kTolerance && std::abs(a.a - b.a) < kTolerance;
}

// Null when there is no player fighter, so each caller tests the result.
CharacterController* thePlayer() {
    return CharacterController::player.get();
}

}  // namespace

void EnemyRole::firstFrame() {
    self_.actionQueue.clear();
    if (engine::Animator* a = self_.anim.get()) a->setBool("IsPlayer", false);
}

void EnemyRole::frame() {
    if (self_.taggedDead())
        deadNpcAnimation();
    else
        npcLogic();
    updateAnimations();
    // Comes after the walking step, so an enemy that begins to die here has already had its
    // velocity set to zero by npcLogic this frame.
    endOfRun();
    // An enemy's player state stays "standing", so every enemy ends its frame at speed 1.
    self_.setSpeed(1);
}

// A dead enemy's parameters are left alone, so they cannot drive its animator away from the struck
// animation.
void EnemyRole::updateAnimations() {
    engine::Animator* a = self_.anim.get();
    if (self_.taggedDead() || !a) return;
    const engine::RigidBody2D* b = self_.body();
    // Walking at difficulty 3 gives |-30| / 30 = 1, and difficulty 6 gives 2. The sign is dropped
    // because direction is shown by the figure's rotation.
    a->setFloat("Speed", b ? std::abs(b->velocity().x) / 30.0f : 0.0f);
    a->setInt("State", value(self_.state_));
}

// A leader's `npcInFront` is not set, since npcLogic looks at it only while `facingPlayer_` is
// false.
void EnemyRole::joinLine(bool leads, engine::GameObject* inFront) {
    facingPlayer_ = leads;
    if (!leads) npcInFront = inFront;
}

void EnemyRole::npcLogic() {
    engine::RigidBody2D* b = self_.body();
    const CharacterController* p = thePlayer();
    if (p && p->playerState() == PlayerState::Dying) {
        if (b) b->setVelocity({0, 0});
        return;
    }
    // In any other action code the velocity stays as it was last set, so `triggered` and `killed`
    // zero it themselves.
    if (self_.state_ != ActionCode::Idle) return;
    const engine::GameObject* front = npcInFront.get();
    // An empty `npcInFront` counts like a dead one: the enemy in front may already be destroyed.
    // The new leader starts walking on its next idle frame.
    if (facingPlayer_ || (front && front->tag != "Dead")) {
        const float d = GameManager::instance ? GameManager::instance->difficulty : 3.0f;
        if (b) b->setVelocity({d * static_cast<float>(self_.side) * 10.0f, 0});
    } else {
        facingPlayer_ = true;
    }
}

void EnemyRole::deadNpcAnimation() {
    const double now = self_.world().clock().time();
    // The comparison is strict, so a death started at this very clock time waits for a later
    // frame.
    if (!(deathTime < now)) return;
    if (engine::Animator* a = self_.anim.get(); a && WeaponManager::instance) {
        WeaponManager& weapons = *WeaponManager::instance;
        // An effect kill draws a random struck animation; other kills use the one the
        // WeaponManager gives for the weapon.
        a->play(randomGotHitString ? weapons.getRandomGotHitString()
                                   : weapons.getGotHitAnimationString());
    }
    deathTime = now + 99999;
}

// Uses the weapon's own struck animation even after an effect kill. Pushing `deathTime` 99999
// ahead keeps deadNpcAnimation from starting it a second time.
void EnemyRole::forceStruckAnimation() {
    if (engine::Animator* a = self_.anim.get(); a && WeaponManager::instance)
        a->play(WeaponManager::instance->getGotHitAnimationString());
    deathTime = self_.world().clock().time() + 99999;
}

void EnemyRole::endOfRun() {
    const CharacterController* p = thePlayer();
    if (!p || p->playerState() != PlayerState::Dying || endingNpc) return;
    // Set before the dead test, so an enemy already dying keeps its running `die` sequence and is
    // not looked at again.
    endingNpc = true;
    if (self_.taggedDead()) return;
    if (engine::Animator* a = self_.anim.get()) a->setEnabled(false);
    self_.startSequence("die", die(true));
}

// Does nothing without a player or once this enemy is dead. Objects named neither "Range" nor
// "Player" are ignored.
void EnemyRole::triggered(const engine::Component& other) {
    CharacterController* p = thePlayer();
    if (!p || self_.taggedDead()) return;
    const std::string& name = other.gameObject().name;
    // A dead enemy is never killed twice, and a dying player is never attacked twice: two
    // contacts of one physics step would otherwise count a kill or a death twice.
    if (name == "Range") {
        if (p->playerState() != PlayerState::Dying) killed(false);
        return;
    }
    if (name != "Player" || p->playerState() == PlayerState::Running ||
        p->playerState() == PlayerState::Dying)
        return;
    const ItemFight fight = playerFight();
    const bool blocked = HatManager::instance && HatManager::instance->blockProc(fight);
    if (!blocked) {
        if (CameraManager::instance)
            CameraManager::instance->toggleGrayscale(true, {0, 0, 0, 0.6f});
        // Needed here because `hit` changes the action code to Striking, after which npcLogic no
        // longer steers the enemy while the player is not dying.
        if (engine::RigidBody2D* b = self_.body()) b->setVelocity({0, 0});
        hit();
        p->playerRole().freeze();
    } else if (!self_.taggedDead()) {
        killed(false);
    }
}

// Without a player nothing changes, not even the action code. Marking itself as `endingNpc` keeps
// the attacker out of endOfRun, which would switch off its animator in the middle of the blow.
void EnemyRole::hit() {
    CharacterController* p = thePlayer();
    if (!p) return;
    p->playerRole().attacked();
    endingNpc = true;
    self_.state_ = ActionCode::Striking;
    if (engine::Animator* a = self_.anim.get(); a && WeaponManager::instance)
        a->play(WeaponManager::instance->getHitAnimationString());
}

void EnemyRole::gotHit() {
    const CharacterController* p = thePlayer();
    // A player who is already Stopped gets no kill animation from this enemy: it is only halted,
    // and no `die` sequence starts.
    if (p && p->state() == ActionCode::Stopped) {
        self_.stopStruck();
        return;
    }
    self_.state_ = ActionCode::Idle;
    self_.stopAllSequences();
    self_.startSequence("die", die(false));
}

void EnemyRole::killed(bool effectKill) {
    // One death must count once: the tag and both codes are tested because the code changes from
    // SentToDie to Stopped during a kill.
    if (self_.taggedDead() || self_.state_ == ActionCode::Stopped ||
        self_.state_ == ActionCode::SentToDie)
        return;
    randomGotHitString = effectKill;
    self_.setBodyColliderEnabled(false);
    if (engine::GameObject* s = self_.stopper.get()) self_.world().destroy(*s);
    CharacterController* p = thePlayer();
    gotHit();
    if (engine::RigidBody2D* b = self_.body()) b->setVelocity({0, 0});
    // After gotHit, which still needs the player's action code as it was at the strike.
    if (p) p->playerRole().recoverAfterHit();
    self_.state_ = ActionCode::Stopped;
    // Reported last, when enemy and player have both been brought to their new state.
    if (GameManager::instance) GameManager::instance->enemyKilled(effectKill);
}

void EnemyRole::paintFigure(const engine::Color& color) {
    for (engine::Ref<engine::SpriteRenderer>* part :
         {&self_.sr1, &self_.sr2, &self_.sr3, &self_.sr4, &self_.sr5, &self_.sr6, &self_.sr7,
          &self_.sr8, &self_.sr9, &self_.sr10}) {
        if (engine::SpriteRenderer* r = part->get()) r->color = color;
    }
}

// Runs over many frames in the order leave the line, darken, wait, fade, destroy. If `sr1` is
// empty both colour loops are skipped, and the figure is destroyed after the wait.
engine::Sequence EnemyRole::die(bool end) {
    engine::Clock& clock = self_.world().clock();
    deathTime = end ? clock.time() + 99999 : clock.time();
    self_.gameObject().tag = "Dead";
    // Done at the start, so the spawner does not keep a dying enemy in its line for the seconds
    // the figure still lies there.
    if (NpcGenerator* g = self_.generator.get()) g->enemyLeft(self_);
    self_.state_ = ActionCode::SentToDie;
    if (!end) CharacterController::lastHitNpc = &self_;
    const double decay = clock.time() + 3;
    // A reference to the fighter's own Ref, not a copy, and valid as long as the fighter that owns
    // this role.
    const engine::Ref<engine::SpriteRenderer>& sr1 = self_.sr1;

    co_await engine::nextFrame();
    while (sr1 && !nearlyEqual(sr1->color, kDark)) {
        // The share per frame is 15 times the frame time: at 0.02 each step covers 30 percent of
        // the remaining way.
        paintFigure(engine::lerp(sr1->color, kDark, 15.0f * static_cast<float>(clock.deltaTime())));
        co_await engine::nextFrame();
    }
    while (decay > clock.time())
        co_await engine::nextFrame();
    // Stops at alpha 0.2 because the approach to 0 slows down with every step.
    while (sr1 && sr1->color.a > 0.2f) {
        const engine::Color c = sr1->color;
        paintFigure(
            engine::lerp(c, {c.r, c.g, c.b, 0}, 5.0f * static_cast<float>(clock.deltaTime())));
        co_await engine::nextFrame();
    }
    self_.world().destroy(self_.gameObject());
}

// The moment the attacker's blow lands. It ends the music, drops hat and weapon, schedules the end
// of the game and lets the player fall.
void EnemyRole::animHit() {
    CharacterController* p = thePlayer();
    self_.state_ = ActionCode::BlowLanded;
    if (AudioManager* audio = AudioManager::instance.get()) {
        audio->playEnding();
        audio->playSoundTrack("");
    }
    const ItemFight fight = playerFight();
    if (HatManager::instance) HatManager::instance->dropHat(fight);
    if (WeaponManager::instance) WeaponManager::instance->dropWeapon(fight);
    self_.invoke("gameOver", 3);
    if (p) p->playerRole().fallToTheBlow();
    self_.stopAllSequences();
    // Started after stopAllSequences, which would otherwise end the shake too.
    self_.startSequence("Shake", Shake());
    if (UIManager::instance) UIManager::instance->newFloatingText("", 6);
    if (p) {
        if (self_.side == -1)
            p->turnRight();
        else
            p->turnLeft();
    }
}

engine::Sequence EnemyRole::Shake() {
    engine::Camera* camera = engine::Camera::main(self_.world());
    if (!camera) co_return;
    engine::Ref<engine::GameObject> cam(&camera->gameObject());
    engine::Clock& clock = self_.world().clock();
    engine::Random& random = self_.world().random();
    // Duration and strength are read once, so changing the fighter's fields does not alter a shake
    // under way.
    const float shakeDuration = self_.shakeDuration;
    const float magnitude = self_.magnitude;
    float elapsed = 0;
    const engine::Vec3 origin = cam->position();
    while (elapsed < shakeDuration) {
        elapsed += static_cast<float>(clock.deltaTime() / clock.timeScale());
        const float damper = 1.0f - std::clamp(4.0f * elapsed / shakeDuration - 3.0f, 0.0f, 1.0f);
        // Maps a random number from 0..1 to -1..1 and scales it: 0.75 with magnitude 5 and damper
        // 1 gives an offset of 2.5.
        shakeX = (2.0f * random.range(0.0f, 1.0f) - 1.0f) * magnitude * damper;
        shakeY = (2.0f * random.range(0.0f, 1.0f) - 1.0f) * magnitude * damper;
        // The camera may be destroyed between two frames, so the Ref is tested again after each
        // wait.
        if (!cam) co_return;
        cam->setPosition(origin + engine::Vec3{shakeX, shakeY, 0});
        co_await engine::nextFrame();
    }
    // Puts the camera back exactly, whatever the last offset was.
    if (cam) cam->setPosition(origin);
}

void EnemyRole::delayedProfileFadeOut() {
    self_.startSequence("profileFadeOut", profileFadeOut());
}

engine::Sequence EnemyRole::profileFadeOut() {
    engine::Clock& clock = self_.world().clock();
    engine::Ref<engine::SpriteRenderer>& border = self_.profileBorder;
    // Reads the border through a reference to the fighter's field, so the loop also ends if the
    // border is destroyed during the fade.
    while (border && border->color.a > 0) {
        engine::Color c = border->color;
        c.a -= 2.0f * static_cast<float>(clock.deltaTime());
        border->color = c;
        if (engine::GameObject* picture = self_.profilePicture.get()) {
            if (auto* r = picture->getComponent<engine::SpriteRenderer>())
                r->setColorProperty("_Color", {1, 1, 1, c.a});
        }
        co_await engine::nextFrame();
    }
    if (engine::GameObject* picture = self_.profilePicture.get()) {
        const float s = -static_cast<float>(self_.side) * 0.1100002f;
        engine::Vec3 at = picture->localPosition();
        // Added to the current depth, so a second fade-out would move the picture further. The
        // sign is opposite to `side`.
        at.z += self_.world().random().range(s, s + 0.05f);
        picture->setLocalPosition(at);
    }
}
