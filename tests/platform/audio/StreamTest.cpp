/*
 * Plays a song twice, once from samples held whole and once streamed, and demands the same output
 * sample for sample. listen does one run: it starts the engine over, so both runs begin alike,
 * then mixes stretch by stretch and notes the sound and the source's position. expectSame compares
 * two such runs. Since both get the same stretches and the same changes at the same moments, a
 * difference can only come from how the clip supplies its samples.
 */
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "AudioTest.h"
#include "platform/audio/SongRecipe.h"
#include "platform/audio/Voice.h"

using audiotest::AudioTest;
using audiotest::TempContent;

namespace {

namespace fs = std::filesystem;

const fs::path kMusic = fs::path(SIDESTRIKE_SOURCE_CONTENT) / "Sounds/Music";

// Under a second a pass, so a few seconds cross its end several times; the bell on the last
// step rings on past the end, into the start of the next pass.
const std::string kShortSong = R"(tempo 240
steps 4
bars 1
volume 0.7
track beat
wave square
freq 110
length 0.05
notes x - - - x - x -
track bell
wave sine
freq 440
length 0.4
notes - - C5 . - Eb4 - - - - - - - - - G5
)";

// What a song sounds like through a source, held whole as before or streamed: each frame mixed
// in `frames` stretches, `between` called before each.
struct Heard {
    std::vector<float> mix;
    std::vector<double> times;
    bool playingAtEnd = false;
};

class Streaming : public AudioTest {
protected:
    Heard listen(std::shared_ptr<engine::SoundClip> clip, bool loop, float pitch, int stretches,
                 std::size_t frames,
                 const std::function<void(engine::AudioSource&, int)>& between = {}) {
        startOver();
        engine::AudioSource& s = source(std::move(clip), pitch, loop);
        s.play();
        Heard heard;
        std::vector<float> piece(2 * frames);
        for (int i = 0; i < stretches; ++i) {
            // Called before the stretch is mixed, so a change made at index i is heard from
            // stretch i on. An empty function means that nothing changes during the run.
            if (between) between(s, i);
            audio().render(piece);
            heard.mix.insert(heard.mix.end(), piece.begin(), piece.end());
            heard.times.push_back(s.time());
        }
        heard.playingAtEnd = s.isPlaying();
        return heard;
    }

    static void expectSame(const Heard& streamed, const Heard& whole) {
        // The sizes are asserted first because the loop indexes both vectors by the length of one.
        ASSERT_EQ(streamed.mix.size(), whole.mix.size());
        std::size_t differ = 0;
        for (std::size_t i = 0; i < whole.mix.size(); ++i) {
            // Compared exactly but only counted, so a mismatch gives one line with its extent and
            // not thousands of failures.
            if (streamed.mix[i] != whole.mix[i]) ++differ;
        }
        EXPECT_EQ(differ, 0u) << "samples that differ, of " << whole.mix.size();
        ASSERT_EQ(streamed.times.size(), whole.times.size());
        for (std::size_t i = 0; i < whole.times.size(); ++i)
            ASSERT_NEAR(streamed.times[i], whole.times[i], 1e-6) << "after stretch " << i;
        EXPECT_EQ(streamed.playingAtEnd, whole.playingAtEnd);
    }

    TempContent content_;
};

TEST_F(Streaming, ASongSoundsAsItDidHeldWhole) {
    const fs::path file = content_.write("Sounds/short.song", kShortSong);
    const engine::Pcm pcm = engine::renderSong(engine::parseSongRecipe(kShortSong, "short.song"));
    const auto pitchDown = [](engine::AudioSource& s, int i) {
        if (i == 40) s.setPitch(0.45f);
        if (i == 90) s.setVolume(0.3f);
    };
    const auto heldStill = [](engine::AudioSource& s, int i) {
        // Held from stretch 20 to 34, then moving again from the same place; the later play()
        // comes while the song is sounding and sends it back to the start.
        if (i == 20) s.setPitch(0);  // too slow to play: held
        if (i == 35) s.setPitch(1);
        if (i == 60) s.play();  // from the start again
    };
    const auto stoppedAndStarted = [](engine::AudioSource& s, int i) {
        // Stretches 30 to 44 are silent, and the song is started again before stretch 45.
        if (i == 30) s.stop();
        if (i == 45) s.play();
    };
    struct Case {
        const char* what;
        bool loop;
        float pitch;
        int stretches;
        std::size_t frames;
        std::function<void(engine::AudioSource&, int)> between;
    };
    // A pass lasts 16 steps of 0.0625 s, 48000 frames. The first case mixes 200 * 800 = 160000
    // frames and so crosses the loop's end three times; the fourth mixes 80000 without looping, so
    // it runs past the end and has to fall silent there.
    const std::vector<Case> cases = {
        {"looping, a frame at 60 Hz", true, 1, 200, 800, {}},
        {"looping at a pitch that resamples", true, 1.37f, 150, 800, {}},
        {"looping, long frames at the highest pitch", true, engine::Voice::kMaxPitch, 6, 16000, {}},
        {"once, then silence", false, 1, 100, 800, {}},
        {"pitch and volume changed as it plays", true, 1, 150, 735, pitchDown},
        {"held by a pitch too low, then played again", true, 1, 120, 800, heldStill},
        {"stopped and started", true, 1, 80, 800, stoppedAndStarted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Heard whole = listen(engine::SoundClip::fromPcm(pcm), c.loop, c.pitch, c.stretches,
                                   c.frames, c.between);
        const auto streamed = engine::SoundClip::load(file);
        ASSERT_TRUE(streamed->streamed());
        const Heard heard = listen(streamed, c.loop, c.pitch, c.stretches, c.frames, c.between);
        // Checked after the run: had playing it made the whole song, the comparison would show
        // nothing about streaming.
        EXPECT_FALSE(streamed->rendered()) << "a streamed song is never held whole";
        expectSame(heard, whole);
    }
}

// The game's own song, across the end of its loop.
TEST_F(Streaming, TheGameSongLoopsWithoutASeam) {
    const auto whole = engine::SoundClip::load(kMusic / "game.song");
    const double seconds = whole->seconds();
    const auto frames = static_cast<std::size_t>(rate() / 30);
    // Goes 1.5 s past the end so that the seam is well inside the run: a song of 30 s would take
    // 31.5 * 30 = 945 stretches.
    const int stretches = static_cast<int>((seconds + 1.5) * 30);
    // Asking for pcm() makes this clip whole, so the streamed run below loads the song afresh.
    const Heard held = listen(engine::SoundClip::fromPcm(whole->pcm()), true, 1, stretches, frames);
    const Heard streamed =
        listen(engine::SoundClip::load(kMusic / "game.song"), true, 1, stretches, frames);
    expectSame(streamed, held);
}

}  // namespace
