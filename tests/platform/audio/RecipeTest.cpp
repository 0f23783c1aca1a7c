#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "AudioTest.h"
#include "platform/audio/SoundClip.h"
#include "platform/audio/SoundRecipe.h"
#include "platform/audio/Synthesiser.h"
#include "platform/resources/ContentError.h"
#include "platform/resources/Resources.h"
#include "support/Listening.h"

using engine::parseSoundRecipe;
using engine::Pcm;

namespace {

// The name is there for error messages, which start with it; no such file has to exist.
Pcm make(const std::string& text) {
    return engine::synthesise(parseSoundRecipe(text, "test.sound"));
}

// Rises through zero between the two times, in seconds.
int crossings(const Pcm& pcm, double from, double to) {
    const auto first = static_cast<std::size_t>(from * pcm.rate);
    // The end is cut to the number of samples, so a range that reaches the end of the sound or
    // beyond stays inside the vector.
    const auto last = std::min(pcm.samples.size(), static_cast<std::size_t>(to * pcm.rate));
    int n = 0;
    for (std::size_t i = first + 1; i < last; ++i) {
        // A step from below zero to zero or above counts, so -5, 0, 5 is one rise and not two. A
        // wave that begins at 0 has no rise at its first sample, which the tolerance of one allows
        // for.
        if (pcm.samples[i - 1] < 0 && pcm.samples[i] >= 0) ++n;
    }
    return n;
}

TEST(Recipe, WaveHasItsFrequencyAndAGlideIsExponential) {
    const Pcm steady = make("wave sine\nfreq 440\nlength 1\n");
    EXPECT_EQ(steady.rate, 48000);
    EXPECT_EQ(steady.channels, 1);
    EXPECT_EQ(steady.frames(), 48000u);
    EXPECT_NEAR(crossings(steady, 0, 1), 440, 1);

    // Halfway through a glide from 880 to 220 Hz an exponential one is at 440, a straight one
    // at 550.
    const Pcm glide = make("  wave   square   # buzz\r\nfreq 880->220\n\nlength 1\nrate 44100\n");
    // The recipe above mixes extra spaces, a trailing comment, a CRLF ending, an arrow without
    // spaces and a blank line. Its rate comes last, so reading 44100 here shows the parser got
    // through all of them.
    EXPECT_EQ(glide.rate, 44100);
    // This tenth of a second lies round the middle of the glide: 440 Hz gives 44 rises, while a
    // straight glide would give about 55 and fail.
    EXPECT_NEAR(crossings(glide, 0.45, 0.55), 44, 2);
    EXPECT_GT(crossings(glide, 0, 0.1), 3 * crossings(glide, 0.9, 1));
}

// Read where the wave stands at its top or bottom, a quarter of a period from its edges (a
// band-limited square rings a little either side of them).
TEST(Recipe, EnvelopeRisesPeaksAtTheVolumeAndFallsToSilence) {
    const Pcm p = make("wave square\nfreq 100\nlength 0.1\nattack 0.01\ndecay 0.05\nvolume 0.5\n");
    const auto level = [&](double t) {
        return std::abs(p.samples[static_cast<std::size_t>(t * p.rate)]) / 32767.0;
    };
    EXPECT_EQ(p.samples.front(), 0);
    EXPECT_NEAR(level(0.0025), 0.125, 0.01);
    EXPECT_NEAR(level(0.0325), 0.5, 0.01);
    EXPECT_NEAR(level(0.0775), 0.5 * 0.45 * 0.45, 0.01) << "partway down a squared fall";
    EXPECT_LT(level(0.0999), 0.001);
    const auto loudest = *std::max_element(p.samples.begin(), p.samples.end());
    EXPECT_NEAR(loudest / 32767.0, 0.55, 0.05) << "and rings over its edges by a tenth of its step";
}

std::vector<float> floats(const Pcm& pcm) {
    std::vector<float> out;
    for (const std::int16_t v : pcm.samples)
        out.push_back(static_cast<float>(v) / 32767.0f);
    return out;
}

// The energy of `pcm` that lies away from the harmonics of `hz` (more than 60 Hz off), as a
// share of all of it: what folds back from above half the rate.
double aliasShare(const Pcm& pcm, double hz) {
    const std::vector<double> p = listening::spectrum(floats(pcm));
    const double binHz = 48000.0 / 8192;
    double off = 0, all = 0;
    for (std::size_t k = 1; k < p.size(); ++k) {
        const double f = static_cast<double>(k) * binHz;
        const double nearest = std::round(f / hz) * hz;
        all += p[k];
        if (std::abs(f - nearest) > 60) off += p[k];
    }
    return off / all;
}

// A high note of a saw or a square keeps its harmonics: what would fold back below half the
// rate as a whistle unrelated to the note stays some 40 dB down.
TEST(Recipe, SawsAndSquaresAreBandLimited) {
    for (const char* wave : {"saw", "square"}) {
        SCOPED_TRACE(wave);
        const Pcm high = make(std::string("wave ") + wave + "\nfreq 3520\nlength 1\nvolume 0.5\n");
        const double aliases = listening::decibels(std::sqrt(aliasShare(high, 3520)));
        std::printf("%s at 3520 Hz: what folds back %.1f dB under the note\n", wave, aliases);
        EXPECT_LT(aliases, -35.0);
    }
}

TEST(Recipe, FiltersDriveVoicesAndSustainShapeTheSound) {
    const std::string saw = "wave saw\nfreq 110\nlength 1\nvolume 0.5\n";
    const double above = listening::bandShare(floats(make(saw)), 300, 24000);
    const double passed = listening::bandShare(floats(make(saw + "highpass 400\n")), 300, 24000);
    EXPECT_GT(passed, above + 0.2) << "a high-pass keeps the overtones and drops the root";

    // Driven, a sine grows the odd overtones a small speaker can play.
    const std::string sine = "wave sine\nfreq 100\nlength 1\n";
    EXPECT_LT(listening::bandShare(floats(make(sine)), 250, 24000), 1e-4);
    EXPECT_GT(listening::bandShare(floats(make(sine + "drive 4\n")), 250, 24000), 0.05);

    // Three detuned voices beat against each other: the level swells and sinks.
    const Pcm chorus = make("wave saw\nfreq 220\nvoices 3\ndetune 30\nlength 1\n");
    const std::vector<float> c = floats(chorus);
    double lo = 1, hi = 0;
    for (std::size_t at = 0; at + 2400 <= c.size(); at += 2400) {
        const double level = listening::rms(std::span(c).subspan(at, 2400));
        lo = std::min(lo, level);
        hi = std::max(hi, level);
    }
    EXPECT_GT(hi / lo, 1.3);

    // After its attack the sound settles to its sustain within `fall`.
    const Pcm pluck = make("wave square\nfreq 100\nlength 1\nsustain 0.25\nfall 0.1\n");
    const auto level = [&](double t) {
        return std::abs(pluck.samples[static_cast<std::size_t>(t * pluck.rate)]) / 32767.0;
    };
    EXPECT_GT(level(0.0025), 0.9);
    EXPECT_NEAR(level(0.5025), 0.25, 0.01);
}

TEST(Recipe, TheSameRecipeMakesTheSameSamplesAndTheSeedPicksTheNoise) {
    const std::string noisy =
        "wave noise\nfreq 2000 -> 100\nnoise 0.5\nlength 0.3\nlowpass 8000 -> 400\ndecay 0.2\n";
    audiotest::TempContent content;
    const auto file = content.write("Sounds/crunch.sound", noisy + "seed 7\n");
    const auto first = engine::SoundClip::load(file);
    const auto second = engine::SoundClip::load(file);
    // Both clips are made one after the other in the same process, so noise that carried on from
    // the first to the second would show up here.
    EXPECT_EQ(first->pcm().samples, second->pcm().samples);
    EXPECT_NE(make(noisy + "seed 7\n").samples, make(noisy + "seed 8\n").samples);
    EXPECT_EQ(make(noisy + "seed 7\n").samples, first->pcm().samples);
}

TEST(Recipe, BrokenRecipesNameTheFileAndTheLine) {
    struct Case {
        const char* text;
        const char* where;  // what the message starts with after the file's name
        const char* says;
    };
    const Case cases[] = {
        {"wave sine\nfreq 440\nlength 0.1\nvolum 0.5\n", ":4:", "unknown setting 'volum'"},
        {"freq 440\nlength 0.1\n# low\nfreq 220\n", ":4:", "given twice (first on line 1)"},
        {"freq 440\nlength fast\n", ":2:", "'length' needs a number, not 'fast'"},
        {"freq 440\nlength 0.1 -> 0.2\n", ":2:", "takes one value"},
        {"freq 440\nlength 11\n", ":2:", "from 0 to 10 seconds, not 11"},
        {"freq 440\nlength 0\n", ":2:", "above 0"},
        {"freq 440\nlength 1\nvolume -0.5\n", ":3:", "'volume' must be from 0 to 1"},
        {"wave sqaure\nfreq 440\nlength 1\n", ":1:", "'wave' must be sine, square"},
        {"freq 440 ->\nlength 1\n", ":1:", "'freq' needs a number"},
        {"freq nan\nlength 1\n", ":1:", "'freq' needs a number"},
        {"freq 100 -> inf\nlength 1\n", ":1:", "'freq' needs a number"},
        {"freq 0.5\nlength 1\n", ":1:", "'freq' must be from 1 to 48000 Hz"},
        {"freq 30000\nlength 1\n", ":1:", "above 24000 Hz, half the rate"},
        {"rate 16000\nlowpass 9000\nfreq 100\nlength 1\n", ":2:", "above 8000 Hz"},
        {"freq 440\nlength 0.1\nattack 0.08\ndecay 0.05\n", ":4:", "longer than the length"},
        {"freq 440\nlength 1\nseed 0\n", ":3:", "'seed' must be from 1"},
        {"freq 440\nlength 1\nvoices 8\n", ":3:", "'voices' must be from 1 to 7"},
        {"rate 16000\nhighpass 9000\nfreq 100\nlength 1\n", ":2:", "above 8000 Hz"},
        {"freq 440\nlength 1\nfall 0\n", ":3:", "'fall' must be from 0.001"},
        {"freq 440\nlength 1\nrate 44.1\n", ":3:", "'rate' needs a whole number"},
        {"freq 440\nlength\n", ":2:", "'length' needs a value"},
        {"\x01\x02\x7f\n", ":1:", "unknown setting"},
        {"wave sine\nfreq 440\n", ":", " no 'length' given"},
        {"length 1\n", ":", " no 'freq' given"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            parseSoundRecipe(c.text, "Sounds/bad.sound");
            ADD_FAILURE() << "accepted";
        } catch (const engine::ContentError& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind(std::string("Sounds/bad.sound") + c.where, 0), 0u) << message;
            EXPECT_NE(message.find(c.says), std::string::npos) << message;
        }
    }
}

TEST(Recipe, EverySoundOfTheGameLoads) {
    engine::Resources resources{std::filesystem::path(SIDESTRIKE_SOURCE_CONTENT)};
    // No engine runs in this test, so it registers the clip kind itself before it asks for clips.
    engine::SoundClip::registerKind(resources);
    const auto clips = resources.loadAll<engine::SoundClip>("Sounds");
    // With no clips found the loop below would check nothing and pass.
    EXPECT_GE(clips.size(), 2u);
    for (const auto& clip : clips) {
        SCOPED_TRACE(clip->path);
        EXPECT_GT(clip->seconds(), 0.0);
    }
}

}  // namespace
