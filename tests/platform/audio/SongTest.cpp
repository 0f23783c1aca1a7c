#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/SongRecipe.h"
#include "platform/audio/SoundClip.h"
#include "platform/resources/ContentError.h"
#include "support/Listening.h"
#include "support/TempContent.h"

namespace {

namespace fs = std::filesystem;

const fs::path kMusic = fs::path(SIDESTRIKE_SOURCE_CONTENT) / "Sounds/Music";

// The root mean square of count samples, scaled so that full level is 1. Callers keep from + count
// within the vector and count above 0, since the sum is divided by it.
double rms(const std::vector<std::int16_t>& s, std::size_t from, std::size_t count) {
    double sum = 0;
    for (std::size_t k = from; k < from + count; ++k)
        sum += (s[k] / 32768.0) * (s[k] / 32768.0);
    return std::sqrt(sum / static_cast<double>(count));
}

double dbfs(double level) {
    // The floor keeps the logarithm finite: complete silence comes out as 20 * log10(1e-9) = -180
    // dB instead of minus infinity.
    return 20 * std::log10(std::max(level, 1e-9));
}

// For listening while composing: SIDESTRIKE_WAV_DIR=/tmp/x writes each loop there.
void writeWav(const fs::path& file, const engine::Pcm& pcm) {
    std::ofstream out(file, std::ios::binary);
    // Numbers go out in the byte order of memory, which on a little-endian machine is the order
    // WAV uses.
    const auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = static_cast<std::uint32_t>(pcm.samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make the 36.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    // Format 1 is plain PCM and the next value is one channel; the calling test has asserted mono
    // before it gets here. Mono at 16 bits also gives the 2 bytes per frame used below.
    u16(1);
    u16(1);
    u32(static_cast<std::uint32_t>(pcm.rate));
    u32(static_cast<std::uint32_t>(pcm.rate * 2));
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(pcm.samples.data()), bytes);
}

// Each track of the game loops for at least a minute at its level under the effects, never clips,
// has no gap of silence, jumps no more at its loop point than it usually does from sample to
// sample, and keeps most of its energy where a phone's speaker plays (above 300 Hz): the bass is
// heard through its overtones.
TEST(Songs, TheMusicLoopsLongCleanAndWithoutASeam) {
    for (const char* name : {"menu", "game", "boss"}) {
        SCOPED_TRACE(name);
        const auto clip = engine::SoundClip::load(kMusic / (std::string(name) + ".song"));
        EXPECT_FALSE(clip->rendered()) << "a song waits to be heard before it is made";
        const engine::Pcm& pcm = clip->pcm();
        const std::vector<std::int16_t>& s = pcm.samples;
        ASSERT_EQ(pcm.channels, 1);
        EXPECT_GE(pcm.seconds(), 60.0);
        if (const char* dir = std::getenv("SIDESTRIKE_WAV_DIR"))
            writeWav(fs::path(dir) / (std::string(name) + ".wav"), pcm);

        int peak = 0;
        for (const std::int16_t v : s)
            peak = std::max(peak, std::abs(static_cast<int>(v)));
        EXPECT_LT(peak, 32767) << "clipped";
        const double level = dbfs(rms(s, 0, s.size()));
        EXPECT_GT(level, -30.0);
        EXPECT_LT(level, -14.0);
        // Never a gap: every twentieth of a second has something playing.
        const auto window = static_cast<std::size_t>(pcm.rate / 20);
        double quietest = 1;
        for (std::size_t at = 0; at + window <= s.size(); at += window)
            quietest = std::min(quietest, rms(s, at, window));
        EXPECT_GT(dbfs(quietest), -40.0) << "a gap of silence";

        std::vector<int> steps;
        for (std::size_t k = 1; k < s.size(); ++k)
            steps.push_back(std::abs(s[k] - s[k - 1]));
        std::sort(steps.begin(), steps.end());
        const int usual = steps[steps.size() * 999 / 1000];
        EXPECT_LE(std::abs(s.front() - s.back()), usual) << "a click where it loops";
        std::vector<float> mono;
        for (const std::int16_t v : s)
            mono.push_back(static_cast<float>(v) / 32767.0f);
        const double carried = listening::bandShare(mono, 300, 24000);
        EXPECT_GE(carried, 0.4) << "too much of it lies where a phone's speaker plays nothing";
        std::printf(
            "%s: %.2f s, peak %.1f dBFS, level %.1f dBFS, quietest 50 ms %.1f dBFS, "
            "loop jump %d (99.9%% of steps below %d), %.0f%% of the energy above 300 Hz, "
            "%.1f%% above 2 kHz\n",
            name, pcm.seconds(), dbfs(peak / 32768.0), level, dbfs(quietest),
            std::abs(s.front() - s.back()), usual, 100 * carried,
            100 * listening::bandShare(mono, 2000, 24000));
    }
}

// What a track plays on each step of one bar: the pitch of a note starting there, -1 for one held
// on, 0 for a rest.
using Bar = std::vector<double>;

std::vector<Bar> barsOf(const engine::SongRecipe& song, const engine::SongTrack& track) {
    const int barSteps = 4 * song.steps;
    std::vector<double> steps(static_cast<std::size_t>(song.totalSteps()), 0.0);
    for (int pass = 0; pass * track.patternSteps < song.totalSteps(); ++pass) {
        for (const engine::SongNote& n : track.notes) {
            for (int k = 0; k < n.steps; ++k) {
                const int at = pass * track.patternSteps + n.step + k;
                if (at < song.totalSteps())
                    steps[static_cast<std::size_t>(at)] = k == 0 ? (n.hz > 0 ? n.hz : 1) : -1;
            }
        }
        if (track.patternSteps == 0) break;
    }
    std::vector<Bar> bars;
    for (int b = 0; b < song.bars; ++b)
        bars.emplace_back(steps.begin() + b * barSteps, steps.begin() + (b + 1) * barSteps);
    return bars;
}

// The most bars in a row of one track that the loop plays again elsewhere, note for note (the
// loop read round, as it is heard).
int longestRepeat(const std::vector<Bar>& bars) {
    const int n = static_cast<int>(bars.size());
    int longest = 0;
    for (int length = 1; length < n; ++length) {
        bool again = false;
        for (int a = 0; a < n && !again; ++a) {
            for (int b = a + 1; b < n && !again; ++b) {
                bool same = true;
                for (int k = 0; k < length && same; ++k)
                    same = bars[static_cast<std::size_t>((a + k) % n)] ==
                           bars[static_cast<std::size_t>((b + k) % n)];
                again = same;
            }
        }
        if (!again) break;
        longest = length;
    }
    return longest;
}

// Written to be heard twice: no part of any track, the drums included, comes back note for note
// for more than 8 bars, and the tune moves mostly by step, never leaping more than an octave.
TEST(Songs, TheMusicVariesAndItsTuneMovesByStep) {
    for (const char* name : {"menu", "game", "boss"}) {
        SCOPED_TRACE(name);
        std::ifstream in(kMusic / (std::string(name) + ".song"));
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        const engine::SongRecipe song = engine::parseSongRecipe(text, name);
        int most = 0;
        for (const engine::SongTrack& track : song.tracks) {
            const int repeat = longestRepeat(barsOf(song, track));
            EXPECT_LE(repeat, 8) << track.name;
            most = std::max(most, repeat);
        }
        const auto lead = std::find_if(song.tracks.begin(), song.tracks.end(),
                                       [](const engine::SongTrack& t) { return t.name == "lead"; });
        ASSERT_NE(lead, song.tracks.end());
        int changes = 0, steps = 0;
        double widest = 0;
        for (std::size_t i = 1; i < lead->notes.size(); ++i) {
            const double semitones =
                std::abs(12 * std::log2(lead->notes[i].hz / lead->notes[i - 1].hz));
            if (semitones < 0.5) continue;
            ++changes;
            steps += semitones < 2.5 ? 1 : 0;
            widest = std::max(widest, semitones);
        }
        EXPECT_LE(widest, 12.01) << "a leap wider than an octave";
        EXPECT_GT(steps, changes / 2) << "the tune leaps more than it steps";
        std::printf(
            "%s: at most %d bars of a track repeat; the tune moves by step %d times in %d, "
            "its widest leap %.0f semitones\n",
            name, most, steps, changes, widest);
    }
}

TEST(Songs, BrokenSongsNameTheirLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"bars 4\ntrack a\nwave noise\nlength 1\nnotes x\n", "song: 'tempo' is required"},
        {"tempo 120\nbars 4\ntrack a\nwave noise\nlength 1\nnotes x H4\n",
         "song:6: unknown note 'H4'"},
        {"tempo 120\nbars 4\ntrack a\nwave sine\nlength 1\nnotes x\n", "no 'freq'"},
        {"tempo 120\nbars 4\ntrack a\nwave noise\nlength 1\nnoise 3\nnotes x\n", "song:6"},
        {"tempo 120\nbars 4\nloud 1\n", "song:3: unknown setting 'loud'"},
        {"tempo 120\nbars 4\n", "song: a song needs at least one track"},
    };
    for (const Case& c : cases) {
        try {
            engine::parseSongRecipe(c.text, "song");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const engine::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << e.what() << " for " << c.text;
        }
    }
}

TEST(Songs, NotesFallOnTheirStepsAndRingIntoTheNextPass) {
    // A held note, and a beep on the last step of a one-bar loop whose tail comes back at the
    // start.
    const engine::SongRecipe song = engine::parseSongRecipe(
        "tempo 120\nsteps 4\nbars 1\ntrack beep\nwave sine\nfreq 440\nlength 0.3\n"
        "notes - - A5 . . - - - - - - - - - - x\n",
        "song");
    ASSERT_EQ(song.tracks.size(), 1u);
    // The dots lengthen the note before them instead of starting new ones, so the sixteen steps
    // hold two notes: A5 over three steps and the beep at the end.
    ASSERT_EQ(song.tracks[0].notes.size(), 2u);
    EXPECT_DOUBLE_EQ(song.tracks[0].notes[0].hz, 880.0);
    EXPECT_EQ(song.tracks[0].notes[0].steps, 3);
    const engine::Pcm pcm = engine::renderSong(song);
    EXPECT_EQ(pcm.frames(), 96000u);  // four beats at 120 per minute
    // A step is a quarter of a half-second beat, 0.125 s or 6000 frames, so the sixteenth starts
    // at frame 90000. Its 0.3 s are 14400 frames, of which 8400 lie past the end at 96000 and are
    // mixed into the start.
    const std::size_t last = static_cast<std::size_t>(15 * 0.125 * 48000);
    EXPECT_GT(rms(pcm.samples, last, 2000), 0.1);
    EXPECT_GT(rms(pcm.samples, 1000, 2000), 0.1) << "the tail wraps round";
    EXPECT_GT(rms(pcm.samples, 2 * 6000 + 1000, 2000), 0.1) << "the held note";
    // The held note starts at frame 12000 and has to be over by 40000; the beep does not begin
    // until 90000.
    EXPECT_LT(rms(pcm.samples, 40000, 2000), 1e-6) << "silent in between";
}

}  // namespace

namespace {

// A song streams, so there is nothing to make ahead of its first play; asked for whole, it is
// the song the recipe gives.
TEST(Songs, AStreamedSongNeedsNoPreparingAndIsWholeOnRequest) {
    const fs::path file = kMusic / "game.song";
    const auto clip = engine::SoundClip::load(file);
    EXPECT_TRUE(clip->streamed());
    EXPECT_TRUE(clip->prepare());
    std::ifstream in(file);
    // The recipe is read and rendered here apart from the clip, so the comparison has a second
    // result to go by. The name passed to the parser is only for messages.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(clip->pcm().samples,
              engine::renderSong(engine::parseSongRecipe(text, "game.song")).samples);
}

}  // namespace
