/*
 * Turns recipe text into a SoundRecipe, stopping at the first problem with a ContentError. Each
 * line is stripped of its comment, split into key and value, matched against kSettings and
 * converted by the helper for its type, which also checks its range. The line of each setting is
 * remembered in lines_, both to catch repeats and so that check(), which compares settings with
 * each other once all are read, can point at the right line.
 */
#include "platform/audio/SoundRecipe.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "platform/core/Numbers.h"
#include "platform/core/Text.h"
#include "platform/resources/ContentError.h"

namespace engine {

namespace {

// A name's place here is also its slot in lines_. A new setting needs a branch in setting() too,
// because the last `else` there takes any name not matched above it as the rate; the list in the
// unknown-setting message is written out separately.
constexpr std::array<std::string_view, 17> kSettings = {
    "wave", "freq", "length",   "attack", "decay",  "noise",  "volume",  "duty", "lowpass",
    "seed", "rate", "highpass", "drive",  "voices", "detune", "sustain", "fall"};
constexpr double kMaxLength = 10;  // seconds; effects are short, and a typo should not eat memory

// Long garbage (a binary file read as a recipe) is cut short in messages.
std::string quoted(std::string_view s) {
    // Exactly 32 characters are shown whole; from the 33rd on, the rest becomes "...".
    constexpr std::size_t kMax = 32;
    return "'" + std::string(s.substr(0, kMax)) + (s.size() > kMax ? "...'" : "'");
}

std::string formatNumber(double v) {
    return writeNumber(v);
}

// Good for one parse only: recipe_ and lines_ keep what they were given, so a second text would
// meet false repeats. The name is held as a view and must outlive the parser.
class Parser {
public:
    explicit Parser(std::string_view name) : name_(name) {}

    SoundRecipe parse(std::string_view text) {
        int line = 0;
        while (!text.empty()) {
            ++line;
            const std::size_t end = text.find('\n');
            std::string_view row = text.substr(0, end);
            // A last line without a newline leaves the text empty, which ends the loop. Blank and
            // comment lines are counted as well, so that the numbers in messages match the file.
            text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
            row = trimmed(row.substr(0, row.find('#')));
            if (!row.empty()) setting(line, row);
        }
        // Waits for the last line because settings may come in any order: a rate given at the
        // bottom still limits a freq at the top.
        check();
        return recipe_;
    }

private:
    // Being noreturn lets waveform() end in a call to it without returning a value.
    [[noreturn]] void fail(int line, const std::string& message) const {
        throw ContentError(std::string(name_) + ":" + std::to_string(line) + ": " + message);
    }

    void setting(int line, std::string_view row) {
        // npos is the largest value, so the smaller of the two finds is the first blank of either
        // kind, or npos when the row is a key alone. "freq 220 -> 110" gives the key "freq" and
        // the value "220 -> 110".
        const std::size_t split = std::min(row.find(' '), row.find('\t'));
        const std::string_view key = row.substr(0, split);
        const std::string_view value =
            split == std::string_view::npos ? std::string_view() : trimmed(row.substr(split));
        const auto known = std::find(kSettings.begin(), kSettings.end(), key);
        if (known == kSettings.end()) {
            fail(line, "unknown setting " + quoted(key) +
                           "; the settings are wave, freq, length, attack, decay, noise, volume, "
                           "duty, lowpass, highpass, drive, voices, detune, sustain, fall, seed "
                           "and rate");
        }
        // Lines count from 1, which leaves 0 free to mean that the setting has not been seen.
        int& first = lines_[static_cast<std::size_t>(known - kSettings.begin())];
        if (first != 0) {
            fail(line,
                 quoted(key) + " is given twice (first on line " + std::to_string(first) + ")");
        }
        first = line;
        if (value.empty()) fail(line, quoted(key) + " needs a value");

        SoundRecipe& r = recipe_;
        if (key == "wave") {
            r.wave = waveform(line, value);
        } else if (key == "freq") {
            r.hasFreq = true;
            // 48000 is half the highest rate allowed, 96000. The tighter limit of this recipe's
            // own rate is left to check(), as the rate may not be known yet.
            r.freq = glide(line, key, value, 1, 48000);
        } else if (key == "length") {
            r.length = number(line, key, value, 0, kMaxLength, "seconds");
            // number() accepts both ends of its range, so 0 has to be refused separately.
            if (r.length <= 0) fail(line, "'length' must be above 0 seconds");
        } else if (key == "attack") {
            r.attack = number(line, key, value, 0, kMaxLength, "seconds");
        } else if (key == "decay") {
            r.decay = number(line, key, value, 0, kMaxLength, "seconds");
        } else if (key == "noise") {
            r.noise = number(line, key, value, 0, 1, "");
        } else if (key == "volume") {
            r.volume = number(line, key, value, 0, 1, "");
        } else if (key == "duty") {
            r.duty = number(line, key, value, 0.01, 0.99, "");
        } else if (key == "lowpass") {
            r.hasLowpass = true;
            r.lowpass = glide(line, key, value, 10, 48000);
        } else if (key == "highpass") {
            r.hasHighpass = true;
            r.highpass = glide(line, key, value, 10, 48000);
        } else if (key == "drive") {
            r.drive = number(line, key, value, 0, 20, "");
        } else if (key == "voices") {
            r.voices = static_cast<int>(whole(line, key, value, 1, 7));
        } else if (key == "detune") {
            r.detune = number(line, key, value, 0, 100, "cents");
        } else if (key == "sustain") {
            r.sustain = number(line, key, value, 0, 1, "");
        } else if (key == "fall") {
            r.fall = number(line, key, value, 0.001, kMaxLength, "seconds");
        } else if (key == "seed") {
            r.seed = static_cast<std::uint32_t>(whole(line, key, value, 1, 0xFFFFFFFF));
        } else {
            r.rate = static_cast<int>(whole(line, key, value, 8000, 96000));
        }
    }

    // Gives 0 for a setting that was left out. `key` must be one of kSettings, or the index would
    // fall past the end of lines_.
    int lineOf(std::string_view key) const {
        const auto at = std::find(kSettings.begin(), kSettings.end(), key);
        return lines_[static_cast<std::size_t>(at - kSettings.begin())];
    }

    // What can only be judged once every setting is known.
    void check() const {
        const SoundRecipe& r = recipe_;
        if (lineOf("length") == 0) {
            throw ContentError(std::string(name_) + ": no 'length' given (seconds)");
        }
        if (!r.hasFreq && r.wave != Waveform::Noise) {
            throw ContentError(std::string(name_) + ": no 'freq' given (Hz)");
        }
        const double nyquist = r.rate / 2.0;
        // A glide stays between its two ends, so testing the higher one covers all of it. With
        // rate 8000 the limit is 4000 Hz: a freq of 5000 gets through glide() and is stopped here.
        if (r.hasFreq && std::max(r.freq.from, r.freq.to) > nyquist) {
            fail(lineOf("freq"), "a frequency above " + formatNumber(nyquist) +
                                     " Hz, half the rate, cannot be played");
        }
        if (r.hasLowpass && std::max(r.lowpass.from, r.lowpass.to) > nyquist) {
            fail(lineOf("lowpass"),
                 "a cutoff above " + formatNumber(nyquist) + " Hz, half the rate, has no meaning");
        }
        if (r.hasHighpass && std::max(r.highpass.from, r.highpass.to) > nyquist) {
            fail(lineOf("highpass"),
                 "a cutoff above " + formatNumber(nyquist) + " Hz, half the rate, has no meaning");
        }
        if (r.attack + r.decay > r.length) {
            fail(std::max(lineOf("attack"), lineOf("decay")),
                 "attack and decay (" + formatNumber(r.attack + r.decay) +
                     " seconds together) are longer than the length (" + formatNumber(r.length) +
                     ")");
        }
    }

    Waveform waveform(int line, std::string_view value) const {
        if (value == "sine") return Waveform::Sine;
        if (value == "square") return Waveform::Square;
        if (value == "triangle") return Waveform::Triangle;
        if (value == "saw") return Waveform::Saw;
        if (value == "noise") return Waveform::Noise;
        fail(line, "'wave' must be sine, square, triangle, saw or noise, not " + quoted(value));
    }

    // The whole token must be used up, so "12x" fails rather than reading as 12. An empty token
    // comes from a glide with an end missing, such as "220 ->".
    double parseNumber(int line, std::string_view key, std::string_view token) const {
        double v = 0;
        const auto r = readNumber(token.data(), token.data() + token.size(), v);
        if (token.empty() || r.ec != std::errc() || r.ptr != token.data() + token.size() ||
            !std::isfinite(v)) {
            fail(line, quoted(key) + " needs a number, not " + quoted(token));
        }
        return v;
    }

    void inRange(int line, std::string_view key, double v, double lo, double hi,
                 std::string_view unit) const {
        // Both ends are allowed. Put as a test for passing, it would also turn away a NaN, which
        // fails every comparison.
        if (v >= lo && v <= hi) return;
        fail(line, quoted(key) + " must be from " + formatNumber(lo) + " to " + formatNumber(hi) +
                       (unit.empty() ? "" : " " + std::string(unit)) + ", not " + formatNumber(v));
    }

    double number(int line, std::string_view key, std::string_view value, double lo, double hi,
                  std::string_view unit) const {
        // Caught before parsing so that the message explains the arrow instead of complaining
        // about a bad number.
        if (value.find("->") != std::string_view::npos) {
            fail(line, quoted(key) + " takes one value; only freq, lowpass and highpass glide");
        }
        const double v = parseNumber(line, key, value);
        inRange(line, key, v, lo, hi, unit);
        return v;
    }

    // Without an arrow both ends are the same value, so the frequency holds still. Only the first
    // arrow splits: "220 -> 110 -> 55" leaves "110 -> 55" as the second end, which is refused as a
    // number.
    Glide glide(int line, std::string_view key, std::string_view value, double lo,
                double hi) const {
        const std::size_t arrow = value.find("->");
        const std::string_view from = trimmed(value.substr(0, arrow));
        const std::string_view to =
            arrow == std::string_view::npos ? from : trimmed(value.substr(arrow + 2));
        const Glide g{parseNumber(line, key, from), parseNumber(line, key, to)};
        inRange(line, key, g.from, lo, hi, "Hz");
        inRange(line, key, g.to, lo, hi, "Hz");
        return g;
    }

    // from_chars stops at the first character that is not a digit, so "3.0" and "3 4" leave a rest
    // and fail, as does a value too big for 64 bits. Working in 64 bits lets the seed's upper
    // limit, 0xFFFFFFFF, be compared before setting() narrows the result.
    std::int64_t whole(int line, std::string_view key, std::string_view value, std::int64_t lo,
                       std::int64_t hi) const {
        std::int64_t v = 0;
        const auto r = std::from_chars(value.data(), value.data() + value.size(), v);
        if (r.ec != std::errc() || r.ptr != value.data() + value.size()) {
            fail(line, quoted(key) + " needs a whole number, not " + quoted(value));
        }
        if (v < lo || v > hi) {
            fail(line, quoted(key) + " must be from " + std::to_string(lo) + " to " +
                           std::to_string(hi) + ", not " + std::to_string(v));
        }
        return v;
    }

    std::string_view name_;
    SoundRecipe recipe_;
    std::array<int, kSettings.size()> lines_{};  // where each setting was given; 0 for not yet
};

}  // namespace

// A fresh Parser for each call starts with empty lines_ and default settings. The result holds no
// views, so `text` and `name` need only last for the call.
SoundRecipe parseSoundRecipe(std::string_view text, std::string_view name) {
    return Parser(name).parse(text);
}

}  // namespace engine
