#include <gtest/gtest.h>

#include <cstdio>

#include "GameSession.h"
#include "Listening.h"
#include "interface/AudioManager.h"
#include "platform/audio/AudioSource.h"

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
    const double playing = listening::rms(listen(s, 120).mono());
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
    EXPECT_GT(resumed, 0.5 * playing) << "the music is heard again once the run goes on";
    EXPECT_FLOAT_EQ(AudioManager::instance->soundtrackSource->pitch, 1);
}

}  // namespace
