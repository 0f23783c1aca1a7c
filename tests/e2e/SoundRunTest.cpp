#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "GameSession.h"
#include "interface/AudioManager.h"
#include "interface/ToastManager.h"
#include "interface/TutorialManager.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"

namespace {

using e2e::Device;
using e2e::GameSession;

// One run played by the bot from the menu to the game-over screen, listened to through the
// loopback device frame by frame: for each frame, the loudest sample it mixed and whether the
// game asked for a sound in it.
struct Recording {
    std::vector<float> peaks;
    std::vector<bool> asked;
    double seconds = 0;
    std::size_t death = 0;  // the frame the death sting was asked for
};

Recording playOneRun(bool switchesOn) {
    Device phone;
    GameSession s(phone, 3, SIDESTRIKE_SOURCE_CONTENT, [&](engine::Prefs& p) {
        p.setInt("soundOn", switchesOn ? 1 : 0);
        p.setInt("musicOn", switchesOn ? 1 : 0);
    });
    s.bot.emplace(3);
    Recording r;
    std::uint64_t starts = 0;
    const engine::AudioSystem& audio = s.world().audio();
    bool finished = false;
    for (int frame = 0; frame < 60 * 120 && !finished; ++frame) {
        s.frames(1);
        float peak = 0;
        for (const float v : audio.lastMix())
            peak = std::max(peak, std::abs(v));
        r.peaks.push_back(peak);
        r.asked.push_back(AudioManager::instance->starts != starts);
        const auto& recent = AudioManager::instance->recentStarts;
        if (r.asked.back() && !recent.empty() && recent.back().clip == "ending")
            r.death = r.peaks.size() - 1;
        starts = AudioManager::instance->starts;
        r.seconds += static_cast<double>(audio.lastMix().size() / 2) / audio.rate();
        finished = GameManager::finishedRuns > 0 && s.screen() == "GameOverScreen";
    }
    EXPECT_TRUE(finished) << "the bot's run came to its end";
    return r;
}

TEST(SoundRun, AWholeRunIsHeardWhereSoundsAreAskedForAndSilentWithTheSwitchesOff) {
    GameManager::finishedRuns = 0;
    const Recording on = playOneRun(true);
    EXPECT_NEAR(on.seconds, static_cast<double>(on.peaks.size()) / 60, 0.05)
        << "the loopback mixes as much sound as the frames last";
    int asked = 0, heard = 0;
    for (std::size_t f = 0; f < on.peaks.size(); ++f) {
        if (!on.asked[f]) continue;
        ++asked;
        // A clip starts in the frame that asks for it, and is heard in that frame's mix.
        heard += on.peaks[f] > 0.01f ? 1 : 0;
    }
    EXPECT_GT(asked, 10);
    EXPECT_EQ(heard, asked);
    // The menu music has faded in by the third second and plays on, through the change to the
    // fight's track, until the death fades it to silence.
    ASSERT_GT(on.death, 180u);
    int quietBefore = 0, quietAfter = 0;
    for (std::size_t f = 180; f < on.peaks.size(); ++f)
        (f < on.death ? quietBefore : quietAfter) += on.peaks[f] < 0.001f ? 1 : 0;
    EXPECT_LT(quietBefore, 10) << "only the moment between two tracks";
    EXPECT_GT(quietAfter, 60) << "the music has faded out after the death";
    std::printf(
        "a run of %.1f s: %d frames asked for sounds, all heard; %d quiet frames before "
        "the death, %d after\n",
        on.seconds, asked, quietBefore, quietAfter);

    GameManager::finishedRuns = 0;
    const Recording off = playOneRun(false);
    float loudest = 0;
    for (const float p : off.peaks)
        loudest = std::max(loudest, p);
    EXPECT_EQ(loudest, 0.0f) << "with both switches off the game makes no sound";
}

}  // namespace

namespace {

// The object at `path` under the canvas.
engine::GameObject& at(GameSession& s, const std::string& path) {
    engine::GameObject* o = s.world().find("Canvas")->findChild(path);
    if (!o) throw std::runtime_error("no " + path);
    return *o;
}

engine::Button& button(GameSession& s, const std::string& path) {
    return *at(s, path).getComponent<engine::Button>();
}

TEST(SoundRun, TheOptionsSwitchTheSoundTheMusicAndTheHintsAndRememberThem) {
    Device phone;
    {
        GameSession s(phone);
        ASSERT_TRUE(s.until([&] { return s.screen() == "MainScreen"; }));
        button(s, "MainScreen/Panel/Options").click();
        ASSERT_TRUE(
            s.until([&] { return s.screen() == "OptionsScreen" && s.ui().currentScreen->isOpen; }));
        const std::string card = "OptionsScreen/Panel/Card/";
        const std::uint64_t before = AudioManager::instance->starts;
        button(s, card + "Sound/Switch").click();
        EXPECT_EQ(AudioManager::instance->starts, before + 1) << "one click as sound goes off";
        button(s, card + "Music/Switch").click();
        button(s, card + "Tutorial/Switch").click();
        s.frames(30);
        EXPECT_FALSE(AudioManager::instance->soundtrackSource->isPlaying());
        EXPECT_EQ(at(s, card + "Sound/Switch").getComponent<engine::Animator>()->currentStateName(),
                  "off");
    }
    GameSession again(phone);
    EXPECT_FALSE(AudioManager::instance->soundOn);
    EXPECT_FALSE(AudioManager::instance->musicOn);
    EXPECT_FALSE(TutorialManager::instance->tutorialOn);
    ASSERT_TRUE(again.startRun());
    again.frames(120);
    EXPECT_FALSE(ToastManager::instance->shownText()) << "no hints with the tutorial off";
}

}  // namespace
