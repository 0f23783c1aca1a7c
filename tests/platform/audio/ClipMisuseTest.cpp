#include <gtest/gtest.h>

#include "platform/audio/Pcm.h"
#include "platform/audio/SoundClip.h"

namespace {

// The readers refuse bad files with a message; a clip made in code from samples that do not
// fit their format is a programming error, stopped before a voice reads past a frame.
TEST(ClipMisuseDeathTest, AClipHoldsWholeFramesOfOneOrTwoChannels) {
    const auto pcm = [](int rate, int channels, std::size_t samples) {
        engine::Pcm p;
        p.rate = rate;
        p.channels = channels;
        p.samples.assign(samples, 0);
        return p;
    };
    EXPECT_TRUE(engine::SoundClip::fromPcm(pcm(22050, 2, 4)));
    EXPECT_DEATH(engine::SoundClip::fromPcm(pcm(22050, 2, 3)), "whole frames");
    EXPECT_DEATH(engine::SoundClip::fromPcm(pcm(22050, 3, 3)), "mono or stereo");
    EXPECT_DEATH(engine::SoundClip::fromPcm(pcm(0, 1, 3)), "rate");
}

}  // namespace
