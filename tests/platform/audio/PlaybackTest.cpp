// First: its replacement of operator new holds for everything below.
#include "support/CountingAllocator.h"

#include <cmath>
#include <cstdlib>

#include "AudioTest.h"
#include "platform/audio/Voice.h"
#include "platform/core/WorldAccess.h"

using audiotest::AudioTest;
using audiotest::peak;
using audiotest::sineClip;
using audiotest::upwardCrossings;

namespace {

class Playback : public AudioTest {};

// Each pitch gets its own source and one rendered second, so the count of upward crossings is the
// frequency in Hz. At pitch 0.6 that is 440 * 0.6 = 264, with 2.64 + 1 crossings allowed either
// way.
TEST_F(Playback, PitchScalesTheFrequencyHeard) {
    const auto tone = sineClip(440);
    for (const float pitch : {1.0f, 0.6f, 0.5f, 0.3f}) {
        SCOPED_TRACE(pitch);
        engine::AudioSource& s = source(tone, pitch);
        s.play();
        const std::vector<float> second = render(1.0);
        EXPECT_NEAR(upwardCrossings(second), 440 * pitch, 440 * pitch * 0.01 + 1);
        // This loop never calls startOver, so the source is removed at once; otherwise its tone
        // would still be in the mix when the next pitch is counted.
        world().destroyImmediate(s.gameObject());
    }
}

TEST_F(Playback, EachSourceKeepsItsOwnPitch) {
    const auto tone = sineClip(440);
    engine::AudioSource& a = source(tone, 1, false);
    engine::AudioSource& b = source(tone, 0.5f, false);
    a.play();
    b.play();
    render(0.25);
    a.setPitch(0.5f);
    render(0.25);
    // Source a runs 0.25 s at pitch 1 and 0.25 s at 0.5, which puts it at 0.375 s in the clip; b
    // runs 0.5 s at 0.5 and reaches 0.25 s. Both play the same clip object, so the positions also
    // show that pitch belongs to the source.
    EXPECT_NEAR(a.time(), 0.25 + 0.125, 0.002);
    EXPECT_NEAR(b.time(), 0.25, 0.002);
}

// Below half the mixer's smallest step a source stands still, and the device goes on mixing
// the others; at pitch 1 again it goes on from where it stood.
TEST_F(Playback, PitchTooLowToPlayHoldsTheSourceAndTheDeviceRunsOn) {
    const auto tone = sineClip(440);
    // NaN is in the list because it compares false with any number, so it can take another way
    // through a range test than 0 or -2 does.
    for (const float low : {0.0001f, 1e-9f, 0.0f, -2.0f, NAN}) {
        SCOPED_TRACE(low);
        startOver();
        engine::AudioSource& held = source(tone);
        engine::AudioSource& other = source(sineClip(1000));
        held.play();
        render(0.1);
        held.setPitch(low);
        // Read after the pitch change and compared below without a tolerance: a held source may
        // not move at all, not even by a fraction of a frame.
        const double stoodAt = held.time();

        // Two floats per frame, 800 frames: at 48000 Hz that is a sixtieth of a second, and sixty
        // of them make the second in which the crossings are counted.
        std::vector<float> mix(2 * 800);
        std::vector<float> second;
        other.play();
        for (int frame = 0; frame < 60; ++frame) {
            audio().render(mix);
            second.insert(second.end(), mix.begin(), mix.end());
        }
        for (float v : second)
            ASSERT_TRUE(std::isfinite(v));
        EXPECT_TRUE(held.isPlaying());
        EXPECT_EQ(held.time(), stoodAt);
        EXPECT_GT(upwardCrossings(second), 900) << "the other source went on playing";

        held.setPitch(1);
        // The other tone has to be silent here, or its crossings would hide the 440 * 0.1 = 44
        // expected of the source that goes on.
        other.stop();
        const std::vector<float> after = render(0.1);
        EXPECT_NEAR(held.time(), stoodAt + 0.1, 0.002);
        EXPECT_NEAR(upwardCrossings(after), 44, 2);
    }
}

// The lowest pitches still move, at the mixer's smallest step; this is where Voice's idea of
// that step meets the OpenAL Soft in use.
TEST_F(Playback, LowestPitchesPlayAtTheSmallestStep) {
    const double lowest = engine::Voice::lowestPitch(rate(), rate());
    for (const double pitch : {lowest, 0.6 * lowest, 2 * lowest}) {
        SCOPED_TRACE(pitch);
        startOver();
        engine::AudioSource& s = source(sineClip(440), static_cast<float>(pitch));
        s.play();
        render(1.0);
        // The expected pitch is rounded to whole steps and never falls below one: 0.6 * lowest
        // rounds up to one step, 2 * lowest stays at two. After one second the position in the
        // clip equals the pitch, so the same number serves as the expected time.
        const double expected = std::max(1.0, std::round(pitch / lowest)) * lowest;
        EXPECT_NEAR(s.time(), expected, expected * 0.05);
        EXPECT_TRUE(s.isPlaying());
    }
}

TEST_F(Playback, VolumeScalesTheMix) {
    engine::AudioSource& s = source(sineClip(440));
    s.play();
    const float full = peak(render(0.1));
    // Silence would pass the scaled comparison below, as a quarter of nothing is nothing, so the
    // tone must be heard first.
    ASSERT_GT(full, 0.1f);
    // OpenAL Soft glides to a new gain over its first mixing chunk of up to 2048 frames.
    s.setVolume(0.25f);
    // Starting the measurement at 2100 leaves the glide out; the old, louder gain would otherwise
    // set the peak.
    EXPECT_NEAR(peak(render(0.1), 2100), full * 0.25f, full * 0.02f);
    s.setVolume(0);
    EXPECT_EQ(peak(render(0.1), 2100), 0.0f);
}

TEST_F(Playback, AClipThatDoesNotLoopEnds) {
    engine::AudioSource& once = source(sineClip(440, 0.1), 1, false);
    engine::AudioSource& looped = source(sineClip(440, 0.1), 1, true);
    once.play();
    looped.play();
    render(0.05);
    EXPECT_TRUE(once.isPlaying());
    // Now 0.15 s have been mixed from clips of 0.1 s, so one source has run out while the other
    // has wrapped round.
    render(0.1);
    EXPECT_FALSE(once.isPlaying());
    EXPECT_TRUE(looped.isPlaying());
    once.play();
    EXPECT_TRUE(once.isPlaying()) << "playing again starts over";
}

TEST_F(Playback, FramesMixTheirOwnLengthCarryingFractions) {
    struct Case {
        double frameSeconds;
        int frames;
        std::uint64_t expected;
    };
    // At 144 frames a second each frame is worth 333.33 samples; dropping the thirds would end at
    // 144 * 333 = 47952 and fail. The single frame of 5 s would be 240000 samples but may mix only
    // 16000, a third of a second, so a long stall is cut short.
    for (const Case c : {Case{1.0 / 60, 60, 48000}, Case{1.0 / 7, 7, 48000},
                         Case{1.0 / 144, 144, 48000}, Case{5.0, 1, 16000}}) {
        SCOPED_TRACE(c.frameSeconds);
        startOver();
        source(sineClip(440)).play();
        for (int i = 0; i < c.frames; ++i)
            engine().step(c.frameSeconds);
        EXPECT_NEAR(static_cast<double>(audio().framesRendered()), static_cast<double>(c.expected),
                    1);
    }
}

TEST_F(Playback, TheSameFramesMixTheSameSamples) {
    // Only the last 0.3 s are returned, yet they depend on where the first 0.2 s left both sources
    // and on the pitch change between. The two takes are compared float for float, so noise,
    // resampling and mixing all have to repeat exactly.
    const auto take = [&] {
        startOver();
        engine::AudioSource& a = source(audiotest::recipeClip(
            "wave square\nfreq 300 -> 80\nnoise 0.3\nlength 0.4\ndecay 0.2\nlowpass 5000\n"));
        engine::AudioSource& b = source(sineClip(440), 0.6f);
        a.play();
        b.play();
        render(0.2);
        a.setPitch(0.3f);
        return render(0.3);
    };
    EXPECT_EQ(take(), take());
}

TEST_F(Playback, SteadyFramesAllocateNothing) {
    const auto tone = sineClip(440);
    std::vector<engine::AudioSource*> sources;
    for (int i = 0; i < 16; ++i) {
        sources.push_back(&source(tone, 0.6f));
        sources.back()->play();
    }
    engine::AudioSystem& sound = audio();
    // One advance goes before the count is read, so whatever the first mix sets up is not charged
    // to the steady frames.
    sound.advance(1.0 / 60);
    const long before = testsupport::allocationCount();
    for (int frame = 0; frame < 60; ++frame) {
        for (engine::AudioSource* s : sources) {
            // The pitch runs from 0.50 to 0.59 and changes from frame to frame, written straight
            // to the field, while the volume goes through its setter; both ways have to work
            // without allocating.
            s->pitch = 0.5f + 0.01f * static_cast<float>(frame % 10);
            s->setVolume(0.5f);
        }
        // The after-frame pass is called directly, so the count covers it and the mixing but not a
        // whole engine step.
        engine::detail::WorldAccess::runAfterFrame(world());
        sound.advance(1.0 / 60);
    }
    EXPECT_EQ(testsupport::allocationCount(), before);
}

TEST_F(Playback, AStreamedSongAllocatesNothingOnceStarted) {
    engine::AudioSource& s = source(engine::SoundClip::load(
        std::filesystem::path(SIDESTRIKE_SOURCE_CONTENT) / "Sounds/Music/menu.song"));
    s.play();
    std::vector<float> piece(2 * 800);
    // Ten pieces are mixed first to leave the cost of starting outside the count. The 300 that
    // follow are 240000 frames, 5 s of song at 48000 Hz.
    for (int i = 0; i < 10; ++i)
        audio().render(piece);
    const auto before = testsupport::allocationCount();
    for (int i = 0; i < 300; ++i)
        audio().render(piece);
    EXPECT_EQ(testsupport::allocationCount() - before, 0u);
}

}  // namespace
