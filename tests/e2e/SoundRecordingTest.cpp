#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "GameSession.h"
#include "events/GameEvents.h"
#include "interface/AudioManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/prefs/Prefs.h"
#include "saves/StoredKeys.h"
#include "support/Listening.h"

namespace {

using e2e::Device;
using e2e::GameSession;
using listening::Recording;

// Plays `n` frames, keeping what the loopback device mixed in them.
Recording listen(GameSession& s, int n) {
    Recording r;
    for (int i = 0; i < n; ++i) {
        s.frames(1);
        r.take(s.world().audio());
    }
    return r;
}

TEST(SoundRecording, APausedRunIsSilentAndResumedHeardAfterTheEffectsAreSwitchedOff) {
    Device phone;
    GameSession s(phone);
    ASSERT_TRUE(s.startRun());
    const double playing = listening::rms(listen(s, 120).mono());  // the music and the blows
    s.input().queueKey(engine::Key::Back);
    ASSERT_TRUE(
        s.until([&] { return s.screen() == "PauseScreen" && s.ui().currentScreen->isOpen; }, 120));
    AudioManager::instance->toggleSound();  // as the options' switch does, on the pause screen
    ASSERT_FALSE(AudioManager::instance->soundOn);
    s.frames(30);  // the switch's click dies away
    const double paused = listening::rms(listen(s, 60).mono());
    ASSERT_TRUE(s.press("play"));
    ASSERT_TRUE(s.until([&] { return !s.ui().paused; }, 400));
    s.frames(30);
    const double resumed = listening::rms(listen(s, 120).mono());
    std::printf("music %.1f dB in play, %.1f dB paused, %.1f dB resumed with sound off\n",
                listening::decibels(playing), listening::decibels(paused),
                listening::decibels(resumed));
    EXPECT_GT(playing, 0.01);
    EXPECT_LT(paused, 1e-4) << "the pause holds the music";
    EXPECT_GT(resumed, 0.01) << "the music is heard again once the run goes on";
    EXPECT_FLOAT_EQ(AudioManager::instance->soundtrackSource->pitch, 1);
}

// A bot's fight with one weapon and hat, both upgraded to `level`, each switch as given: what
// it sounded like, and each cue the game started, by the frame it started in.
struct BotRun {
    Recording sound;
    struct Cue {
        std::size_t frame;
        std::string clip;
        std::size_t frames;  // the clip's length
    };
    std::vector<Cue> cues;
    std::vector<std::size_t> frameStarts;  // the first recorded frame of each game frame
    float lowestGain = 1;                  // the mix's master gain
    int framesLimited = 0;                 // frames with it under 1
};

const engine::AudioSource* sourceOf(const AudioManager& audio, const std::string& role) {
    if (role == "hitSource") return audio.hitSource.get();
    if (role == "swingSource") return audio.swingSource.get();
    if (role == "effect1Source") return audio.effect1Source.get();
    if (role == "effect2Source") return audio.effect2Source.get();
    if (role == "audioSource") return audio.interfaceSource();
    return audio.soundtrackSource.get();
}

BotRun playBot(const std::string& weapon, const std::string& hat, int level, bool effects,
               bool music, int frames, std::uint64_t seed) {
    Device phone;
    GameSession s(phone, seed, SIDESTRIKE_SOURCE_CONTENT, [&](engine::Prefs& p) {
        p.setInt(storedkeys::kSoundOn, effects ? 1 : 0);
        p.setInt(storedkeys::kMusicOn, music ? 1 : 0);
        p.setString(storedkeys::kSelectedWeapon, weapon);
        p.setString(storedkeys::kSelectedHat, hat);
        for (std::size_t k = 0; k < 3; ++k) {
            p.setInt(storedkeys::upgradeKey(weapon, k), level);
            p.setInt(storedkeys::upgradeKey(hat, k), level);
        }
    });
    s.bot.emplace(seed);
    BotRun run;
    std::uint64_t starts = AudioManager::instance->starts;
    for (int f = 0; f < frames; ++f) {
        run.frameStarts.push_back(run.sound.frames());
        s.frames(1);
        run.sound.take(s.world().audio());
        const float gain = s.world().audio().masterGain();
        run.lowestGain = std::min(run.lowestGain, gain);
        run.framesLimited += gain < 1 ? 1 : 0;
        const AudioManager& audio = *AudioManager::instance;
        const auto fresh = static_cast<std::size_t>(audio.starts - starts);
        starts = audio.starts;
        const auto& recent = audio.recentStarts;
        for (std::size_t i = recent.size() - std::min(fresh, recent.size()); i < recent.size();
             ++i) {
            const engine::AudioSource* source = sourceOf(audio, recent[i].source);
            if (source && source->clip && recent[i].source != "soundtrackSource") {
                const auto length =
                    static_cast<std::size_t>(source->clip->seconds() * Recording::kRate);
                run.cues.push_back({run.frameStarts.back(), recent[i].clip, length});
            }
        }
    }
    return run;
}

// "s_blade_03" and "blade_01" are the blade's swing and hit; "drain" is itself.
std::string cueKind(const std::string& clip) {
    std::string k = clip;
    while (!k.empty() && (std::isdigit(static_cast<unsigned char>(k.back())) || k.back() == '_'))
        k.pop_back();
    return k;
}

}  // namespace

namespace {

// Every cue is heard over the music: the same bot's fight played twice, once with the effects
// alone and once with the music alone, and each cue's loudness (from its start over its length,
// or to the next cue's start, at most 0.3 s) set against the music's over the same stretch.
TEST(SoundRecording, EveryCueStandsAboveTheMusicInItsWindow) {
    struct Fighter {
        const char* weapon;
        const char* hat;
        int level;
    };
    std::map<std::string, std::vector<double>> margins;
    for (const Fighter f :
         {Fighter{"Unarmed", "Bald", 0}, Fighter{"Katana", "Crown", 5}, Fighter{"Club", "Bald", 0},
          Fighter{"Pike", "Bald", 0}, Fighter{"Halberd", "Bald", 0}}) {
        constexpr int kFrames = 60 * 40;
        const BotRun effects = playBot(f.weapon, f.hat, f.level, true, false, kFrames, 5);
        const BotRun music = playBot(f.weapon, f.hat, f.level, false, true, kFrames, 5);
        ASSERT_FALSE(effects.cues.empty());
        for (std::size_t i = 0; i < effects.cues.size(); ++i) {
            const std::size_t from = effects.cues[i].frame;
            std::size_t to =
                from + std::min<std::size_t>(effects.cues[i].frames, Recording::kRate * 3 / 10);
            if (i + 1 < effects.cues.size()) to = std::min(to, effects.cues[i + 1].frame);
            if (to < from + Recording::kRate / 50) continue;  // too short to be heard alone
            const double cue = listening::rms(effects.sound.mono(from, to - from));
            const double under = listening::rms(music.sound.mono(from, to - from));
            if (under < 1e-4) continue;  // between two tracks
            margins[cueKind(effects.cues[i].clip)].push_back(listening::decibels(cue / under));
        }
    }
    for (const auto& [kind, m] : margins) {
        const double worst = *std::min_element(m.begin(), m.end());
        double mean = 0;
        for (const double v : m)
            mean += v / static_cast<double>(m.size());
        std::printf("%-12s %3zu cues, %+5.1f dB over the music on average, %+5.1f dB at worst\n",
                    kind.c_str(), m.size(), mean, worst);
        EXPECT_GE(worst, 3.0) << kind;
    }
}

}  // namespace

namespace {

// The loudest fight there is: the Katana and the Crown at their highest levels, so that
// lightning, drains, slowed time and blocks keep meeting the blows and the music.
TEST(SoundRecording, APowerHeavyFightNeverGoesOverFullScale) {
    for (const std::uint64_t seed : {1u, 3u}) {
        const BotRun run = playBot("Katana", "Crown", 5, true, true, 60 * 90, seed);
        std::size_t over = 0;
        for (const float v : run.sound.stereo)
            over += std::abs(v) > 1.0f ? 1 : 0;
        std::printf(
            "seed %llu: %.0f s, peak %.3f, %zu samples over full scale; the master gain under 1 "
            "in %d frames of %zu, %.1f dB at the lowest\n",
            static_cast<unsigned long long>(seed), run.sound.seconds(),
            listening::peak(run.sound.stereo), over, run.framesLimited, run.frameStarts.size(),
            listening::decibels(run.lowestGain));
        EXPECT_LE(listening::peak(run.sound.stereo), 1.0f);
    }
}

}  // namespace

namespace {

// The menus' cues over the menu's music, measured as the fight's are: one launch with the
// effects alone, one with the music alone, each cue raised at the same frame of both.
TEST(SoundRecording, TheMenusCuesStandAboveTheMenuMusic) {
    struct Cue {
        const char* name;
        void (*raise)();
    };
    const Cue cues[] = {
        {"purchase", [] { GameEvents::upgradeBought.raise(); }},
        {"refused", [] { GameEvents::upgradeRefused.raise(); }},
        {"reward", [] { GameEvents::dailyRewardCredited.raise(1000); }},
        {"bestScore", [] { GameEvents::newBestScore.raise(120); }},
    };
    constexpr int kSettled = 240, kApart = 90;
    const auto record = [&](bool effects) {
        Device phone;
        GameSession s(phone, 1, SIDESTRIKE_SOURCE_CONTENT, [&](engine::Prefs& p) {
            p.setInt(storedkeys::kSoundOn, effects ? 1 : 0);
            p.setInt(storedkeys::kMusicOn, effects ? 0 : 1);
        });
        s.frames(kSettled);
        Recording r;
        for (const Cue& c : cues) {
            c.raise();
            const Recording heard = listen(s, kApart);
            r.stereo.insert(r.stereo.end(), heard.stereo.begin(), heard.stereo.end());
        }
        return r;
    };
    const Recording effects = record(true), music = record(false);
    for (std::size_t i = 0; i < std::size(cues); ++i) {
        const std::size_t from = i * kApart * Recording::kRate / 60, length = Recording::kRate / 4;
        const double margin = listening::decibels(listening::rms(effects.mono(from, length)) /
                                                  listening::rms(music.mono(from, length)));
        std::printf("%-10s %+5.1f dB over the menu's music\n", cues[i].name, margin);
        EXPECT_GE(margin, 3.0) << cues[i].name;
    }
}

}  // namespace
