/*
 * Plays the audio manager in a simulated world and reads the result from its sources: the clip
 * they hold, their volume, duck and pitch, and a running count of starts. Requests arrive as
 * direct calls or as game events, and running the world then moves the fades, the ducking and the
 * pitch along. Tests of a track change first let the menu track settle, so that they begin from a
 * known clip at full volume. Both switches are kept in the store as integers and are checked there
 * as well.
 */
#include <gtest/gtest.h>

#include <optional>

#include "events/GameEvents.h"
#include "interface/PresentationWorld.h"
#include "platform/audio/SoundClip.h"

namespace {

using presentationtest::PresentationWorld;

// A source without a clip gives an empty name, so a failed comparison prints text instead of
// following a null pointer.
std::string clipName(const engine::AudioSource& source) {
    return source.clip ? source.clip->name : "";
}

// Settles the menu track: asked for, faded out from the start volume and in again.
void settleOnMenu(PresentationWorld& w) {
    w.audio().playSoundTrack("menu");
    // A change takes about a second to fade out and another to fade in, so 2.2 seconds cover both
    // with a little to spare.
    w.run(2.2);
}

TEST(AudioManager, SwitchesReadOnlyOneAsOn) {
    struct Case {
        // An empty optional leaves both keys unwritten, which reads as on. The stored 2 reads as
        // off, so being nonzero is not enough.
        std::optional<int> stored;
        bool on;
    };
    for (const Case c : {Case{std::nullopt, true}, Case{1, true}, Case{0, false}, Case{2, false}}) {
        PresentationWorld w([&](engine::Prefs& p) {
            if (c.stored) {
                p.setInt("soundOn", *c.stored);
                p.setInt("musicOn", *c.stored);
            }
        });
        EXPECT_EQ(w.audio().soundOn, c.on) << (c.stored ? *c.stored : -1);
        EXPECT_EQ(w.audio().musicOn, c.on) << (c.stored ? *c.stored : -1);
    }
}

TEST(AudioManager, SwitchingSoundOffClicksOnceAndOnAgainSilently) {
    PresentationWorld w;
    // The count only grows, so a test marks it first and then looks at the starts made after the
    // mark.
    std::uint64_t before = w.audio().starts;
    w.audio().toggleSound();
    EXPECT_EQ(w.startsOn("audioSource", before), 1);
    EXPECT_EQ(w.store->getInt("soundOn", -1), 0);

    before = w.audio().starts;
    w.audio().playStarting();
    w.audio().playButtonSound();
    w.audio().toggleSound();
    EXPECT_EQ(w.audio().starts, before) << "nothing plays while sound is off, not even the click";
    EXPECT_TRUE(w.audio().soundOn);
    EXPECT_EQ(w.store->getInt("soundOn", -1), 1);
}

TEST(AudioManager, EachEffectPlaysOnItsSourceWithTheShieldAndLightningCrossed) {
    PresentationWorld w;
    AudioManager& a = w.audio();
    a.playShield();
    // The names are crossed: the shield call plays the clip named lightning on the first effect
    // source, and the lightning call plays the one named shield on the second. Matching the names
    // up would change what is heard.
    EXPECT_EQ(clipName(*a.effect1Source), "lightning");
    a.playLightning();
    EXPECT_EQ(clipName(*a.effect2Source), "shield");
    a.playDrain();
    EXPECT_EQ(clipName(*a.effect1Source), "drain");
    a.playSlow();
    EXPECT_EQ(clipName(*a.effect2Source), "slow");
    a.playSpiderDeath();
    EXPECT_EQ(clipName(*a.effect1Source), "spiderDeath");
    // Repeated because a single call could miss a choice that varies from call to call.
    for (int i = 0; i < 20; ++i) {
        a.playSpiderSound();
        EXPECT_NE(clipName(*a.effect1Source), "spiderDeath") << "the death cry is kept apart";
    }
    a.playScrollSound();
    EXPECT_EQ(clipName(*a.interfaceSource()), "scroll");
}

// The shop's, the reward's and the best score's cues come with the events the game raises.
TEST(AudioManager, TheShopTheRewardAndABestScoreHaveTheirCues) {
    PresentationWorld w;
    AudioManager& a = w.audio();
    // Both shop cues land on the interface source, while the reward and the best score use the two
    // effect sources, so the cues are looked for in different places.
    GameEvents::upgradeBought.raise();
    EXPECT_EQ(clipName(*a.interfaceSource()), "purchase");
    GameEvents::upgradeRefused.raise();
    EXPECT_EQ(clipName(*a.interfaceSource()), "refused");
    GameEvents::dailyRewardCredited.raise(1000);
    EXPECT_EQ(clipName(*a.effect1Source), "reward");
    GameEvents::newBestScore.raise(50);
    EXPECT_EQ(clipName(*a.effect2Source), "bestScore");

    a.toggleSound();
    // Marked after the switch, because switching sound off makes a click that would count as a
    // start.
    const std::uint64_t before = a.starts;
    GameEvents::upgradeBought.raise();
    GameEvents::newBestScore.raise(60);
    EXPECT_EQ(a.starts, before) << "nothing with sound off";
}

// A blow picks its sound at its hit moment and plays it once the dash has met someone; a dash
// that ends at nothing gets a whiff instead, and a dash that neither lands nor misses none.
TEST(AudioManager, AHeldBlowSoundsAsTheKillOrAsAStrikeAtNothing) {
    PresentationWorld w;
    AudioManager& a = w.audio();
    std::shared_ptr<engine::SoundClip> weapons = a.drainClip;
    // The listener answers by filling the clip it is handed by reference. With the drain clip as
    // the answer, the weapon's sound is easy to tell from the whiff on the same source.
    const engine::Subscription answer = AudioManager::weaponClipAsked.connect(
        [&](bool, std::shared_ptr<engine::SoundClip>& clip) { clip = weapons; });
    std::uint64_t before = a.starts;
    a.holdHitSound();
    EXPECT_EQ(a.starts, before) << "nothing yet";
    a.strikeLanded();
    EXPECT_EQ(clipName(*a.hitSource), "drain");
    // The first landing used up the held blow, so this one finds nothing to play.
    a.strikeLanded();
    EXPECT_EQ(w.startsOn("hitSource", before), 1) << "once";

    before = a.starts;
    a.holdHitSound();
    a.strikeMissed();
    EXPECT_EQ(clipName(*a.hitSource), "emptyHit");
    // A miss uses up the held blow just as a landing does, so neither of these two calls adds a
    // start and the count stays at one.
    a.strikeMissed();
    a.strikeLanded();
    EXPECT_EQ(w.startsOn("hitSource", before), 1);
}

// The music makes room under a block, a lightning strike and the death, for a moment of real
// time (a pause does not hold it down), and comes back up; its volume, which the fades own,
// is left alone.
TEST(AudioManager, TheMusicIsDuckedUnderTheBigMoments) {
    PresentationWorld w;
    settleOnMenu(w);
    AudioManager& a = w.audio();
    for (const auto big :
         {&AudioManager::playShield, &AudioManager::playLightning, &AudioManager::playEnding}) {
        (a.*big)();
        w.run(0.1);
        EXPECT_FLOAT_EQ(w.music().duck, AudioManager::kDucked);
        EXPECT_FLOAT_EQ(w.music().volume, 1);
        // The game clock almost stands still while the release runs, so a duck that followed game
        // time would still be down at the check below.
        w.world().clock().setTimeScale(0.0001f);
        w.run(AudioManager::kDuckDeath + AudioManager::kDuckRelease + 0.1);
        // Back to normal before the next cue, so that each pass starts from the same speed with
        // the music at full level.
        w.world().clock().setTimeScale(1);
        EXPECT_FLOAT_EQ(w.music().duck, 1);
    }
    a.toggleSound();
    a.playShield();
    w.run(0.1);
    EXPECT_FLOAT_EQ(w.music().duck, 1) << "no duck for a sound that is not heard";
}

TEST(AudioManager, AskingForTheSameTrackTwiceStartsOneFade) {
    PresentationWorld w;
    settleOnMenu(w);
    w.audio().playSoundTrack("game");
    w.run(0.5);
    const float volume = w.music().volume;
    w.audio().playSoundTrack("game");
    EXPECT_FLOAT_EQ(w.music().volume, volume) << "a second request would step the fade at once";
    // 0.5 + 0.6 = 1.1 seconds since the first request, just past the fade-out, so the new clip is
    // already in place.
    w.run(0.6);
    EXPECT_EQ(clipName(w.music()), "game");
    w.run(1.1);
    EXPECT_FLOAT_EQ(w.music().volume, 1);
    EXPECT_TRUE(w.music().isPlaying());
}

TEST(AudioManager, TheDeathFadesToSilenceAndTheMenuFadesInFromIt) {
    PresentationWorld w;
    settleOnMenu(w);
    EXPECT_EQ(clipName(w.music()), "menu");
    EXPECT_FLOAT_EQ(w.music().volume, 1);

    w.audio().playSoundTrack("");
    w.run(0.5);
    // Half way through a fade of about one second; the tolerance leaves room for the steps between
    // frames.
    EXPECT_NEAR(w.music().volume, 0.5f, 0.05f);
    w.run(0.55);
    EXPECT_EQ(w.music().clip, nullptr) << "faded out, the empty name leaves the source silent";
    w.run(1.5);
    EXPECT_FALSE(w.music().isPlaying());

    // The menu track comes in from silence: at the first frame it plays, its volume is nil.
    w.audio().playSoundTrack("menu");
    bool started = false;
    // Goes frame by frame to catch the first one with a clip, since a longer run would be well
    // into the fade by then. The limit of 180 frames, three seconds, makes a track that never
    // starts fail the test instead of hanging it.
    for (int frame = 0; frame < 180 && !started; ++frame) {
        w.run(1.0 / 60);
        if (w.music().clip) {
            started = true;
            EXPECT_EQ(clipName(w.music()), "menu");
            EXPECT_LT(w.music().volume, 0.02f);
        }
    }
    EXPECT_TRUE(started);
    w.run(1.1);
    EXPECT_FLOAT_EQ(w.music().volume, 1);
    EXPECT_TRUE(w.music().isPlaying());
}

TEST(AudioManager, MusicSwitchedOffDuringAChangeStartsNoClip) {
    PresentationWorld w;
    settleOnMenu(w);
    w.audio().playSoundTrack("game");
    w.run(0.5);
    const std::uint64_t before = w.audio().starts;
    // Switched off half way through the fade-out, before the new clip is due. The 2.5 seconds that
    // follow reach past the moment it would have started.
    w.audio().toggleMusic();
    w.run(2.5);
    EXPECT_EQ(w.startsOn("soundtrackSource", before), 0);
    EXPECT_FALSE(w.music().isPlaying());
    EXPECT_EQ(w.store->getInt("musicOn", -1), 0);
    EXPECT_EQ(w.audio().activeSoundTrack, "game") << "the request is still remembered";

    // Read before switching on, to show that the switch starts the clip without touching the
    // volume.
    const float volume = w.music().volume;
    w.audio().toggleMusic();
    EXPECT_EQ(clipName(w.music()), "menu") << "switched on, the menu track plays at once";
    EXPECT_TRUE(w.music().isPlaying());
    EXPECT_FLOAT_EQ(w.music().volume, volume);
}

TEST(AudioManager, PitchFollowsTheBossFightAndThePauseButNeverTheInterface) {
    PresentationWorld w;
    AudioManager& a = w.audio();
    GameEvents::stateChanged.raise(GameState::BossFight);
    w.run(0.1);
    // Music pitch follows the game's speed, so 1 here means the clock runs normally and the 0.3 on
    // the effect sources comes from the boss fight state.
    EXPECT_FLOAT_EQ(w.music().pitch, 1);
    for (auto* s : {&a.hitSource, &a.swingSource, &a.effect1Source, &a.effect2Source})
        EXPECT_FLOAT_EQ((*s)->pitch, 0.3f);

    GameEvents::stateChanged.raise(GameState::Playing);
    // Back in Playing, the pitch is the time scale itself, and the music now slows together with
    // the four effect sources.
    w.world().clock().setTimeScale(0.0001f);
    w.run(0.1);
    for (auto* s :
         {&a.hitSource, &a.swingSource, &a.effect1Source, &a.effect2Source, &a.soundtrackSource})
        EXPECT_FLOAT_EQ((*s)->pitch, 0.0001f);
    // The interface source is left out of the slowing, so its sounds keep their normal pitch while
    // the game is all but stopped.
    EXPECT_FLOAT_EQ(a.interfaceSource()->pitch, 1);

    a.toggleSound();
    w.world().clock().setTimeScale(0.6f);
    w.run(0.1);
    EXPECT_FLOAT_EQ(a.hitSource->pitch, 0.0001f) << "with sound off the effects keep theirs";
    EXPECT_FLOAT_EQ(w.music().pitch, 0.6f) << "the music follows the game's speed all the same";
}

}  // namespace
