/*
 * Plays the effects and the soundtrack through separate audio sources, under two switches that are
 * saved in the preferences. Effects go through one gate, play, which does nothing while sound is
 * off. The soundtrack changes in a sequence that fades the old track out and the new one in. Game
 * signals arrive here too: a state change selects a pitch rule, the others play a clip. Each frame
 * then moves the music's duck level towards its target and applies the pitch rule to the sources.
 */
#include "interface/AudioManager.h"

#include <algorithm>
#include <utility>

#include "events/GameEvents.h"
#include "interface/Toggler.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundClip.h"
#include "platform/core/Instance.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "saves/StoredKeys.h"

engine::Ref<AudioManager> AudioManager::instance;
// The second argument is an answer slot: weaponClip passes an empty pointer by reference and a
// listener fills it in. The flag is true for a swing and false for a hit.
engine::Signal<bool, std::shared_ptr<engine::SoundClip>&> AudioManager::weaponClipAsked;

namespace {

using AM = AudioManager;

const auto registration = engine::registerComponent<AudioManager>("AudioManager")
                              .field("soundToggler", &AM::soundToggler)
                              .field("musicToggler", &AM::musicToggler)
                              .field("buttonClip", &AM::buttonClip)
                              .field("scrollClip", &AM::scrollClip)
                              .field("menuClip", &AM::menuClip)
                              .field("gameClip", &AM::gameClip)
                              .field("bossMusic", &AM::bossMusic)
                              .field("startingClip", &AM::startingClip)
                              .field("endingClip", &AM::endingClip)
                              .field("shieldClip", &AM::shieldClip)
                              .field("lightningClip", &AM::lightningClip)
                              .field("drainClip", &AM::drainClip)
                              .field("slowClip", &AM::slowClip)
                              .field("spiderClips", &AM::spiderClips)
                              .field("gruntClips", &AM::gruntClips)
                              .field("emptyHitClip", &AM::emptyHitClip)
                              .field("purchaseClip", &AM::purchaseClip)
                              .field("refusedClip", &AM::refusedClip)
                              .field("rewardClip", &AM::rewardClip)
                              .field("bestScoreClip", &AM::bestScoreClip)
                              .field("hitSource", &AM::hitSource)
                              .field("swingSource", &AM::swingSource)
                              .field("soundtrackSource", &AM::soundtrackSource)
                              .field("effect1Source", &AM::effect1Source)
                              .field("effect2Source", &AM::effect2Source)
                              .operation("toggleSound", &AM::toggleSound)
                              .operation("toggleMusic", &AM::toggleMusic)
                              .operation("playSoundTrack", &AM::playSoundTrack)
                              .operation("playButtonSound", &AM::playButtonSound)
                              .operation("playScrollSound", &AM::playScrollSound)
                              .operation("playSwingSound", &AM::playSwingSound)
                              .operation("playHitSound", &AM::playHitSound)
                              .operation("playGruntSound", &AM::playGruntSound)
                              .operation("playStarting", &AM::playStarting)
                              .operation("playEnding", &AM::playEnding)
                              .operation("playShield", &AM::playShield)
                              .operation("playLightning", &AM::playLightning)
                              .operation("playDrain", &AM::playDrain)
                              .operation("playSlow", &AM::playSlow)
                              .operation("playSpiderSound", &AM::playSpiderSound)
                              .operation("playSpiderDeath", &AM::playSpiderDeath)
                              .operation("playPurchase", &AM::playPurchase)
                              .operation("playRefused", &AM::playRefused)
                              .operation("playReward", &AM::playReward)
                              .operation("playBestScore", &AM::playBestScore);

// The length of recentStarts; the starts counter goes on counting past it.
constexpr std::size_t kKeptStarts = 16;

PitchRule pitchRuleOf(GameState state) {
    switch (state) {
        case GameState::BossFight:
            return PitchRule::BossFight;
        case GameState::BossFightClosing:
        case GameState::BossFightLost:
            return PitchRule::BossOver;
        // UI, Loading and Playing end here, and so would a state added later without a case of its
        // own.
        default:
            return PitchRule::FollowTime;
    }
}

}  // namespace

// Turns the object that carries the toggler's animator about z, to 180 degrees for on and 0 for
// off, and keeps its other two angles. A missing toggler or animator is passed over.
void turnSwitch(Toggler* toggler, bool on) {
    if (!toggler || !toggler->animator) return;
    engine::GameObject& o = toggler->animator->gameObject();
    const engine::Vec3 e = o.localEulerAngles();
    o.setLocalEulerAngles({e.x, e.y, on ? 180.0f : 0.0f});
}

void AudioManager::onCreate() {
    engine::claimNewestInstance(instance, this);
    // The handler only notes the rule; the sources take the new pitch when onFrame next runs.
    gameState_ = GameEvents::stateChanged.connect(
        [this](GameState state) { pitchRule_ = pitchRuleOf(state); });
    upgradeBought_ = GameEvents::upgradeBought.connect([this] { playPurchase(); });
    upgradeRefused_ = GameEvents::upgradeRefused.connect([this] { playRefused(); });
    dailyReward_ = GameEvents::dailyRewardCredited.connect([this](std::int64_t) { playReward(); });
    bestScore_ = GameEvents::newBestScore.connect([this](std::int32_t) { playBestScore(); });
    initialize();
}

void AudioManager::onDestroy() {
    // A newer manager may already have claimed the instance, and destroying the old one must not
    // clear that claim.
    if (instance.get() == this) instance = nullptr;
}

void AudioManager::initialize() {
    audioSource = getComponent<engine::AudioSource>();
    if (world().hasPrefs()) {
        // A switch that was never saved reads as on; a stored value other than 1 reads as off.
        soundOn = world().prefs().getInt(storedkeys::kSoundOn, 1) == 1;
        musicOn = world().prefs().getInt(storedkeys::kMusicOn, 1) == 1;
    }
    turnSwitch(soundToggler.get(), soundOn);
    turnSwitch(musicToggler.get(), musicOn);
    if (soundToggler) soundToggler->update(soundOn);
    if (musicToggler) musicToggler->update(musicOn);
}

void AudioManager::writeSwitch(std::string_view key, bool on) {
    if (world().hasPrefs()) world().prefs().setInt(key, on ? 1 : 0);
}

void AudioManager::toggleSound() {
    // Played before the flip, so the click is heard when sound is being switched off and stays
    // silent when it is being switched on.
    playButtonSound();
    soundOn = !soundOn;
    writeSwitch(storedkeys::kSoundOn, soundOn);
    if (soundToggler) soundToggler->update(soundOn);
}

void AudioManager::toggleMusic() {
    playButtonSound();
    musicOn = !musicOn;
    engine::AudioSource* music = soundtrackSource.get();
    if (!musicOn) {
        // A track change still fading would otherwise start its clip with the switch off.
        stopAllSequences();
        if (music) music->stop();
        writeSwitch(storedkeys::kMusicOn, false);
    } else {
        if (music) {
            // The music comes back with the menu track at once, without the fades of changeTrack.
            music->clip = menuClip;
            music->play();
            record("soundtrackSource", menuClip);
        }
        writeSwitch(storedkeys::kMusicOn, true);
    }
    if (musicToggler) musicToggler->update(musicOn);
}

void AudioManager::playSoundTrack(const std::string& name) {
    // A repeated name returns before anything is stopped, so asking for "menu" twice restarts
    // neither the track nor its fade.
    if (activeSoundTrack && *activeSoundTrack == name) return;
    activeSoundTrack = name;
    if (!musicOn) return;
    // An earlier fade has to end first: two of them would push the same volume in opposite
    // directions, and the older could set its clip last.
    stopAllSequences();
    startSequence("changeTrack", changeTrack(name));
}

std::shared_ptr<engine::SoundClip> AudioManager::trackNamed(const std::string& name) const {
    if (name == "menu") return menuClip;
    if (name == "game") return gameClip;
    if (name == "boss") return bossMusic;
    // With an unknown name changeTrack still fades the old track out, then leaves the source
    // without a clip and records no start.
    return nullptr;
}

// The name is taken by value because the sequence goes on after the call that started it, when the
// caller's string may be gone. Both fades move the volume by one unit per second of deltaTime:
// from 0.5 the fade-out takes half a second.
engine::Sequence AudioManager::changeTrack(std::string name) {
    float target = 1;
    const engine::Clock& clock = world().clock();
    const std::shared_ptr<engine::SoundClip> clip = trackNamed(name);
    while (soundtrackSource && soundtrackSource->volume > 0) {
        // A song takes long to make: a share of it each frame of the fade-out keeps the frames
        // short.
        if (clip) clip->prepare();
        // Fetched anew on each pass: the source may disappear while the sequence waits for a
        // frame, so no pointer to it is carried across a co_await.
        engine::AudioSource& music = *soundtrackSource;
        music.setVolume(music.volume - static_cast<float>(clock.deltaTime()));
        co_await engine::nextFrame();
    }
    engine::AudioSource* music = soundtrackSource.get();
    // The loop above ends at silence or when the source is lost; only the first goes on.
    if (!music) co_return;
    // The last step can ask for less than zero (0.01 less a frame of 0.016 is -0.006), so the
    // fade-in is given an exact start. The line after the second loop likewise settles an
    // overshoot above 1.
    music->setVolume(0);
    target = 1;
    music->clip = clip;
    music->play();
    if (clip) record("soundtrackSource", clip);
    while (soundtrackSource && soundtrackSource->volume < target) {
        engine::AudioSource& m = *soundtrackSource;
        m.setVolume(m.volume + static_cast<float>(clock.deltaTime()));
        co_await engine::nextFrame();
    }
    if (soundtrackSource) soundtrackSource->setVolume(target);
}

void AudioManager::record(const char* role, const std::shared_ptr<engine::SoundClip>& clip) {
    ++starts;
    recentStarts.push_back({role, clip ? clip->name : ""});
    // The oldest entry is at the front, so the list stays in the order of the starts.
    if (recentStarts.size() > kKeptStarts) recentStarts.erase(recentStarts.begin());
}

// The gate for the effects: with sound off or no source, nothing is played or recorded. A source
// carries one clip, so a new effect replaces the one set before it on the same source. The role is
// the source's name for the record; a missing clip is recorded under an empty name.
void AudioManager::play(engine::AudioSource* source, const std::shared_ptr<engine::SoundClip>& clip,
                        const char* role) {
    if (!soundOn || !source) return;
    source->clip = clip;
    source->play();
    record(role, clip);
}

void AudioManager::playButtonSound() {
    play(audioSource.get(), buttonClip, "audioSource");
}

void AudioManager::playScrollSound() {
    play(audioSource.get(), scrollClip, "audioSource");
}

void AudioManager::playSwingSound() {
    // Tested here as well as in play, because the argument is worked out first: with sound off no
    // clip is asked for and no random number is spent on one.
    if (!soundOn) return;
    play(swingSource.get(), weaponClip(true), "swingSource");
}

void AudioManager::playHitSound() {
    if (!soundOn) return;
    play(hitSource.get(), weaponClip(false), "hitSource");
}

// First half of a hit whose outcome is not known yet; strikeLanded or strikeMissed then plays it.
// A second hold before the outcome replaces the first.
void AudioManager::holdHitSound() {
    if (!soundOn) return;
    // Picked now, where playHitSound would pick it, so that the game's random numbers are drawn
    // in the same order whatever the blow meets.
    heldHit_ = weaponClip(false);
    // A flag of its own, since a held clip may be null and could not show by itself that a blow is
    // waiting.
    hitHeld_ = true;
}

void AudioManager::strikeLanded() {
    // Reads and clears the flag in one step, so a blow sounds once: a second outcome, or one with
    // no hold before it, does nothing. The hold is used up even if sound was switched off in
    // between.
    if (!std::exchange(hitHeld_, false)) return;
    play(hitSource.get(), heldHit_, "hitSource");
}

void AudioManager::strikeMissed() {
    if (!std::exchange(hitHeld_, false)) return;
    // The weapon's clip picked by holdHitSound goes unused on a miss; the empty-hit clip takes its
    // place on the same source.
    play(hitSource.get(), emptyHitClip, "hitSource");
}

std::shared_ptr<engine::SoundClip> AudioManager::weaponClip(bool swing) const {
    std::shared_ptr<engine::SoundClip> clip;
    // The listener has to answer during the raise, as the slot is read straight afterwards. If
    // none does, the clip stays null.
    weaponClipAsked.raise(swing, clip);
    return clip;
}

// Nothing in the fight asks for a grunt; an authored event that does gets the weapon's swing.
void AudioManager::playGruntSound() {
    playSwingSound();
}

void AudioManager::playStarting() {
    play(effect1Source.get(), startingClip, "effect1Source");
}

void AudioManager::playEnding() {
    play(effect1Source.get(), endingClip, "effect1Source");
    duckMusic(kDuckDeath);
}

// The two power sounds are crossed on purpose: a block plays the clip named for lightning and
// lightning the one named for the shield; the clips are authored with that in mind.
void AudioManager::playShield() {
    play(effect1Source.get(), lightningClip, "effect1Source");
    duckMusic(kDuckHold);
}

// Lightning comes with a berserk chain and with a block's strike back, the two big moments of
// the powers: the music makes room for it.
void AudioManager::playLightning() {
    play(effect2Source.get(), shieldClip, "effect2Source");
    duckMusic(kDuckHold);
}

void AudioManager::playDrain() {
    play(effect1Source.get(), drainClip, "effect1Source");
}

void AudioManager::playSlow() {
    // On the other effect source from playDrain, so neither of the two sounds replaces the other.
    play(effect2Source.get(), slowClip, "effect2Source");
}

void AudioManager::playSpiderSound() {
    if (!soundOn || spiderClips.size() < 2) return;
    // The last clip is kept for playSpiderDeath and the others are drawn at random: with four
    // clips last is 2, so the draw covers 0 to 2 and leaves 3 out. Fewer than two clips leave
    // nothing to draw from.
    const int last = static_cast<int>(spiderClips.size()) - 2;
    const int i = world().random().range(0, last + 1);
    play(effect1Source.get(), spiderClips[static_cast<std::size_t>(i)], "effect1Source");
}

void AudioManager::playSpiderDeath() {
    if (!soundOn || spiderClips.empty()) return;
    play(effect1Source.get(), spiderClips.back(), "effect1Source");
}

// The music follows the rule whatever the effects' switch says: sound switched off during a pause
// must not leave the music at the pause's pitch, silent for good while its own switch shows on.
void AudioManager::playPurchase() {
    play(audioSource.get(), purchaseClip, "audioSource");
}

void AudioManager::playRefused() {
    play(audioSource.get(), refusedClip, "audioSource");
}

// The reward and the best score come with the menus and the game-over screen, where the effect
// sources follow the pitch rule at the normal speed.
void AudioManager::playReward() {
    play(effect1Source.get(), rewardClip, "effect1Source");
}

void AudioManager::playBestScore() {
    play(effect2Source.get(), bestScoreClip, "effect2Source");
}

void AudioManager::duckMusic(double seconds) {
    if (!soundOn) return;
    // Taking the later end keeps a short request from cutting a long one: with the music held
    // until 14, a request for 2 seconds at time 10 would end at 12, so 14 stands.
    duckUntil_ = std::max(duckUntil_, world().clock().realTime() + seconds);
}

// In real time, so that a pause does not hold the music down.
void AudioManager::followDuck() {
    const engine::Clock& clock = world().clock();
    const bool held = clock.realTime() < duckUntil_;
    const auto dt = static_cast<float>(clock.unscaledDeltaTime());
    const float target = held ? kDucked : 1.0f;
    const float span = 1.0f - kDucked;
    // The full range is crossed in kDuckAttack seconds going down and kDuckRelease coming back, so
    // a frame half as long as the attack covers half of it. The max and min stop a long frame at
    // the target.
    if (duck_ > target)
        duck_ = std::max(target, duck_ - span * dt / static_cast<float>(kDuckAttack));
    else
        duck_ = std::min(target, duck_ + span * dt / static_cast<float>(kDuckRelease));
    // The duck level is separate from the volume that changeTrack moves, so a fade and a duck can
    // overlap without overwriting each other. It is set only when it differs.
    if (engine::AudioSource* m = soundtrackSource.get(); m && m->duck != duck_) m->setDuck(duck_);
}

void AudioManager::onFrame() {
    followDuck();
    float music = 1, effects = 1;
    switch (pitchRule_) {
        case PitchRule::BossFight:
            // Only the effects drop in a boss fight; the music stays at its normal pitch of 1.
            effects = 0.3f;
            break;
        case PitchRule::BossOver:
            break;
        case PitchRule::FollowTime:
            // At a time scale of 0.5 music and effects both play at half pitch.
            music = effects = world().clock().timeScale();
            break;
    }
    if (engine::AudioSource* m = soundtrackSource.get()) m->setPitch(music);
    if (!soundOn) return;
    // The interface's audioSource is not in this list, so button, purchase and refusal sounds are
    // not lowered with the effects in slowed time or a boss fight.
    for (engine::Ref<engine::AudioSource>* s :
         {&hitSource, &swingSource, &effect1Source, &effect2Source}) {
        if (engine::AudioSource* source = s->get()) source->setPitch(effects);
    }
}

// Gives the source found by initialize, or null when the manager's object has none, so callers
// need to check.
engine::AudioSource* AudioManager::interfaceSource() const {
    return audioSource.get();
}
