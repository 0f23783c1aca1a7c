#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Signal.h"
#include "platform/time/Sequence.h"

namespace engine {
class AudioSource;
class SoundClip;
}  // namespace engine

class Toggler;

// Which pitch the sources take each frame, after the game controller's state: the boss states
// have their own, every other state follows the game's speed.
enum class PitchRule : std::uint8_t {
    FollowTime,  // every source but the interface one at the global time scale
    BossFight,   // effects slowed to 0.3, music at 1
    BossOver,    // everything at 1
};

// The game's music and sound effects: six sources with fixed roles, the two switches of the
// options, the music that changes tracks with a fade, and the pitch that follows the game's speed.
// Everything else asks for sounds here and never touches a source.
class AudioManager : public engine::Component {
public:
    // The newest manager created, while it lives.
    static engine::Ref<AudioManager> instance;
    // Asked for the selected weapon's clip (`swing` true: a swing, else a hit) whenever one is to
    // play. The weapon catalogue lives above the interface and answers; none plays nothing.
    static engine::Signal<bool, std::shared_ptr<engine::SoundClip>&> weaponClipAsked;

    bool soundOn = true;
    bool musicOn = true;
    engine::Ref<Toggler> soundToggler;
    engine::Ref<Toggler> musicToggler;
    std::shared_ptr<engine::SoundClip> buttonClip;
    std::shared_ptr<engine::SoundClip> scrollClip;
    std::shared_ptr<engine::SoundClip> menuClip;
    std::shared_ptr<engine::SoundClip> gameClip;
    std::shared_ptr<engine::SoundClip> bossMusic;
    std::shared_ptr<engine::SoundClip> startingClip;
    std::shared_ptr<engine::SoundClip> endingClip;
    std::shared_ptr<engine::SoundClip> shieldClip;
    std::shared_ptr<engine::SoundClip> lightningClip;
    std::shared_ptr<engine::SoundClip> drainClip;
    std::shared_ptr<engine::SoundClip> slowClip;
    std::vector<std::shared_ptr<engine::SoundClip>> spiderClips;  // the last one is its death cry
    std::vector<std::shared_ptr<engine::SoundClip>> gruntClips;
    // Cues of the shop and the menus: an upgrade bought, one refused for want of souls, the
    // day's reward credited, a run's score that beat the best.
    std::shared_ptr<engine::SoundClip> emptyHitClip;
    std::shared_ptr<engine::SoundClip> purchaseClip;
    std::shared_ptr<engine::SoundClip> refusedClip;
    std::shared_ptr<engine::SoundClip> rewardClip;
    std::shared_ptr<engine::SoundClip> bestScoreClip;
    engine::Ref<engine::AudioSource> hitSource;
    engine::Ref<engine::AudioSource> swingSource;
    engine::Ref<engine::AudioSource> soundtrackSource;
    engine::Ref<engine::AudioSource> effect1Source;
    engine::Ref<engine::AudioSource> effect2Source;
    // The last track asked for; none at first, so that any first request is carried out.
    std::optional<std::string> activeSoundTrack;
    PitchRule pitchRule() const { return pitchRule_; }

    void toggleSound();
    void toggleMusic();
    void playSoundTrack(const std::string& name);

    void playButtonSound();
    void playScrollSound();
    void playSwingSound();
    void playHitSound();
    // The hit moment of a strike that has not met anyone yet: the weapon's hit sound is picked
    // now and waits for the end of the dash. Landed, it plays; missed, a light whiff plays in
    // its place, so that a kill never sounds like a strike at nothing.
    void holdHitSound();
    void strikeLanded();
    void strikeMissed();
    void playGruntSound();
    void playStarting();
    void playEnding();
    void playShield();
    void playLightning();
    void playDrain();
    void playSlow();
    void playSpiderSound();
    void playSpiderDeath();
    void playPurchase();
    void playRefused();
    void playReward();
    void playBestScore();

    // How far the music is lowered under a big moment (a block, a berserk chain, the death),
    // and for how long, in real seconds, before it rises back over kDuckRelease.
    static constexpr float kDucked = 0.35f;  // about -9 dB
    static constexpr double kDuckHold = 0.7;
    static constexpr double kDuckDeath = 2.0;
    static constexpr double kDuckAttack = 0.03;
    static constexpr double kDuckRelease = 0.6;
    float musicDuck() const { return duck_; }

    engine::AudioSource* interfaceSource() const;

    // Every clip started, by source role, for the trace: how many so far and the latest few.
    struct Started {
        std::string source;
        std::string clip;
    };
    std::uint64_t starts = 0;
    std::vector<Started> recentStarts;

protected:
    void onCreate() override;
    void onFrame() override;
    void onDestroy() override;

private:
    void initialize();
    void play(engine::AudioSource* source, const std::shared_ptr<engine::SoundClip>& clip,
              const char* role);
    void record(const char* role, const std::shared_ptr<engine::SoundClip>& clip);
    void writeSwitch(std::string_view key, bool on);
    engine::Sequence changeTrack(std::string name);
    std::shared_ptr<engine::SoundClip> trackNamed(const std::string& name) const;

    std::shared_ptr<engine::SoundClip> weaponClip(bool swing) const;
    void duckMusic(double seconds);
    void followDuck();

    engine::Ref<engine::AudioSource> audioSource;
    PitchRule pitchRule_ = PitchRule::FollowTime;
    engine::Subscription gameState_;
    engine::Subscription upgradeBought_;
    engine::Subscription upgradeRefused_;
    engine::Subscription dailyReward_;
    engine::Subscription bestScore_;
    std::shared_ptr<engine::SoundClip> heldHit_;
    bool hitHeld_ = false;
    float duck_ = 1;
    double duckUntil_ = -1;  // real time
};

// Turns a switch widget's object to show its state before its first clip has run.
void turnSwitch(Toggler* toggler, bool on);
