/*
 * Reads the text of a song into a SongRecipe and turns that into 16-bit mono samples. The parser
 * takes the settings above the first track, then one track at a time, passing the lines that are
 * not notes on to parseSoundRecipe. SongRenderer walks the notes with forEachNote, fetches their
 * sounds from the made_ cache and sums them as floats in window_, which mix() scales, clamps and
 * writes out. step() and take() build the whole loop through mix(), a second at a time; a stream
 * calls prepare() until it returns true, then mix() for the stretches it wants.
 */
#include "platform/audio/SongRecipe.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <utility>

#include "platform/audio/Synthesiser.h"
#include "platform/core/Numbers.h"
#include "platform/core/Text.h"
#include "platform/resources/ContentError.h"

namespace engine {

namespace {

// Used by noteSound; inside SongRenderer's members the class's own kRate hides it. The two must
// agree, since mix() adds note samples one for one, without resampling.
constexpr int kRate = 48000;

std::string quoted(std::string_view s) {
    constexpr std::size_t kMax = 32;
    return "'" + std::string(s.substr(0, kMax)) + (s.size() > kMax ? "...'" : "'");
}

// The words are views into `row`, so they live no longer than the text behind it. An empty row
// gives an empty list, so callers rule that out before reading w[0].
std::vector<std::string_view> words(std::string_view row) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < row.size()) {
        while (i < row.size() && (row[i] == ' ' || row[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < row.size() && row[i] != ' ' && row[i] != '\t')
            ++i;
        // Blanks at the end of a row leave `start` at its end; without the test they would add an
        // empty word.
        if (i > start) out.push_back(row.substr(start, i - start));
    }
    return out;
}

// A4 = 440 Hz, equal temperament; 0 when `token` is no note name.
double noteHz(std::string_view token) {
    static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (token.size() < 2 || token[0] < 'A' || token[0] > 'G') return 0;
    int semitone = kSemitone[token[0] - 'A'];
    std::size_t i = 1;
    // The flat may take the semitone below C: Cb4 gives -1, which is B3, with no special case.
    if (token[i] == 'b') {
        --semitone;
        ++i;
    }
    int octave = 0;
    const auto [end, ec] = std::from_chars(token.data() + i, token.data() + token.size(), octave);
    // from_chars accepts a minus sign and stops at the first character it can't use, so the sign,
    // the range and leftovers such as the x in C4x are refused here.
    if (ec != std::errc() || end != token.data() + token.size() || octave < 0 || octave > 8)
        return 0;
    // Semitones away from A4, A being 9 above C. Eb3 is 4 - 1 = 3, so 3 - 9 - 12 = -18 and 440 *
    // 2^(-1.5) is about 155.6 Hz. No valid name gives 0, which leaves 0 free to mean failure.
    const int fromA4 = semitone - 9 + (octave - 4) * 12;
    return 440.0 * std::pow(2.0, fromA4 / 12.0);
}

class Parser {
public:
    explicit Parser(std::string_view name) : name_(name) {}

    // Good for one call, as the song is moved out at the end. The first loop stops on the first
    // `track` line and leaves `i` there for the second.
    SongRecipe parse(std::string_view text) {
        std::vector<std::string_view> lines;
        // `<=` gives a text that ends in a newline, or an empty one, a last empty line; `end + 1`
        // then passes the size and ends the loop.
        for (std::size_t start = 0; start <= text.size();) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        std::size_t i = 0;
        for (; i < lines.size(); ++i) {
            const std::string_view row = clean(lines[i]);
            if (row.empty()) continue;
            const auto w = words(row);
            if (w[0] == "track") break;
            top(static_cast<int>(i) + 1, w);
        }
        // Both start at 0 and number() refuses 0 for them, so 0 here means that the setting never
        // appeared.
        if (song_.tempo <= 0) fail(0, "'tempo' is required");
        if (song_.bars <= 0) fail(0, "'bars' is required");
        while (i < lines.size()) {
            const int opened = static_cast<int>(i) + 1;
            const auto w = words(clean(lines[i]));
            // `i` is on a `track` line each time round: either the loop above or the inner loop
            // below stopped there.
            if (w.size() != 2) fail(opened, "a track needs one name: track NAME");
            SongTrack track;
            track.name = std::string(w[1]);
            // The sound's lines keep their line numbers, so that its errors name this file's.
            std::string sound(static_cast<std::size_t>(opened), '\n');
            for (++i; i < lines.size(); ++i) {
                const std::string_view row = clean(lines[i]);
                const auto t = row.empty() ? std::vector<std::string_view>{} : words(row);
                if (!t.empty() && t[0] == "track") break;
                if (!t.empty() && t[0] == "notes") {
                    notes(static_cast<int>(i) + 1, t, track);
                    // An empty line stands in for the notes, which the sound parser must not see,
                    // and keeps its line count in step.
                    sound += '\n';
                } else {
                    sound += std::string(row) + '\n';
                }
            }
            track.sound = parseSoundRecipe(sound, name_);
            // Rests count as steps, so a track of nothing but `-` passes; only one without a
            // single token is refused.
            if (track.notes.empty() && track.patternSteps == 0)
                fail(opened, "track " + quoted(track.name) + " has no notes");
            song_.tracks.push_back(std::move(track));
        }
        if (song_.tracks.empty()) fail(0, "a song needs at least one track");
        return std::move(song_);
    }

private:
    static std::string_view clean(std::string_view line) {
        const std::size_t hash = line.find('#');
        return trimmed(hash == std::string_view::npos ? line : line.substr(0, hash));
    }

    [[noreturn]] void fail(int line, const std::string& message) const {
        throw ContentError(std::string(name_) + (line > 0 ? ":" + std::to_string(line) : "") +
                           ": " + message);
    }

    double number(int line, const std::vector<std::string_view>& w, double lo, double hi) const {
        if (w.size() != 2) fail(line, quoted(w[0]) + " needs one value");
        double v = 0;
        const auto [end, ec] = readNumber(w[1].data(), w[1].data() + w[1].size(), v);
        // The whole word must be used up, so 120bpm fails. The range test is written as a negation
        // so that NaN, which compares false with everything, fails too.
        if (ec != std::errc() || end != w[1].data() + w[1].size() || !(v >= lo && v <= hi))
            fail(line, quoted(w[0]) + " must be a number from " + std::to_string(lo) + " to " +
                           std::to_string(hi));
        return v;
    }

    void top(int line, const std::vector<std::string_view>& w) {
        if (w[0] == "tempo") {
            song_.tempo = number(line, w, 40, 300);
        } else if (w[0] == "steps") {
            // The range is checked before the cast, so the value fits an int; a fraction is
            // dropped and 4.7 counts as 4.
            song_.steps = static_cast<int>(number(line, w, 1, 8));
        } else if (w[0] == "bars") {
            song_.bars = static_cast<int>(number(line, w, 1, 64));
        } else if (w[0] == "volume") {
            song_.volume = number(line, w, 0, 1);
        } else {
            fail(line, "unknown setting " + quoted(w[0]) + " (tempo, steps, bars, volume, track)");
        }
    }

    // The step count lives in the track, so a second `notes` line carries on where the first
    // ended. `C4 . - x` gives C4 at step 0 held for 2, the plain sound at step 3, and a pattern of
    // 4 steps.
    void notes(int line, const std::vector<std::string_view>& w, SongTrack& track) const {
        for (std::size_t k = 1; k < w.size(); ++k) {
            const std::string_view token = w[k];
            const int step = track.patternSteps++;
            if (token == "-") continue;
            if (token == ".") {
                // Only a note that ends right at this step is held on. After a rest, as in `C4 -
                // .`, 0 + 1 is not 2 and the dot counts as another rest, as does a dot before the
                // first note.
                if (!track.notes.empty() &&
                    track.notes.back().step + track.notes.back().steps == step)
                    ++track.notes.back().steps;
                continue;
            }
            // `x` is told apart by its token, because its 0 Hz is also what noteHz returns for an
            // unknown name.
            const double hz = token == "x" ? 0 : noteHz(token);
            if (token != "x" && hz == 0)
                fail(line, "unknown note " + quoted(token) + " (x, -, . or a name like C4, Eb3)");
            track.notes.push_back({step, 1, hz});
        }
    }

    std::string_view name_;
    SongRecipe song_;
};

// The sound of one note: the track's sound at the note's pitch, held for its steps and then
// dying away over its decay (never longer than the sound's own length).
SoundRecipe noteSound(const SongTrack& track, const SongNote& note, double stepSeconds) {
    SoundRecipe r = track.sound;
    r.rate = kRate;
    if (note.hz > 0 && r.hasFreq) {
        // Both ends of the glide take the same ratio: 100 to 50 Hz played as A4 becomes 440 to 220
        // Hz. A sound without a frequency skips this block and keeps its own length.
        const double ratio = note.hz / r.freq.from;
        r.freq = {r.freq.from * ratio, r.freq.to * ratio};
        r.length = std::min(r.length, note.steps * stepSeconds + r.decay);
    }
    // The decay is fitted into the length first and the attack into what remains, so the two
    // together never outlast the note.
    r.decay = std::min(r.decay, r.length);
    r.attack = std::min(r.attack, r.length - r.decay);
    return r;
}

}  // namespace

SongRecipe parseSongRecipe(std::string_view text, std::string_view name) {
    return Parser(name).parse(text);
}

SongRenderer::SongRenderer(SongRecipe song) : song_(std::move(song)) {}

template <class F>
void SongRenderer::forEachNote(F&& f) const {
    const int total = song_.totalSteps();
    for (std::size_t t = 0; t < song_.tracks.size(); ++t) {
        const SongTrack& track = song_.tracks[t];
        // A pattern of no steps would never move towards `total`, and the loop below would not
        // end.
        if (track.patternSteps == 0) continue;
        for (int pass = 0;; ++pass) {
            bool ended = false;
            for (const SongNote& note : track.notes) {
                const int at = pass * track.patternSteps + note.step;
                // The notes are in step order, so the first one at or past the end finishes the
                // track. With 64 steps and a pattern of 24, the third pass starts at 48 and plays
                // only its first 16 steps.
                if (at >= total) {
                    ended = true;
                    break;
                }
                f(t, note, at);
            }
            // A pattern of rests has no note to set `ended`, so the step count has to stop the
            // passes.
            if (ended || pass * track.patternSteps >= total ||
                (pass + 1) * track.patternSteps >= total)
                break;
        }
    }
}

std::size_t SongRenderer::frames() const {
    return static_cast<std::size_t>(std::llround(song_.totalSteps() * song_.stepSeconds() * kRate));
}

bool SongRenderer::step() {
    // The samples are made when the song is first wanted: checking content makes every song's
    // renderer, and most are not heard for a while, some never.
    if (!started_) {
        started_ = true;
        out_.rate = kRate;
        out_.channels = 1;
        out_.samples.assign(frames(), 0);
    }
    const std::size_t frames = out_.samples.size();
    if (done_ >= frames) return true;
    constexpr std::size_t kWindow = kRate;
    const std::size_t to = std::min(frames, done_ + kWindow);
    mix(done_, std::span<std::int16_t>(out_.samples.data() + done_, to - done_));
    done_ = to;
    return done_ >= frames;
}

void SongRenderer::mix(std::size_t from, std::span<std::int16_t> out) {
    const std::size_t frames = this->frames();
    const std::size_t to = std::min(frames, from + out.size());
    // Nothing is written for a stretch past the loop's end, so wrapping round is up to the caller.
    // An empty loop returns here too, before anything divides by `frames`.
    if (from >= to) return;
    // A stretch of the loop at a time, every note that sounds in it added in the order of
    // the tracks, their passes and their notes: each sample is the same sum, in the same order,
    // as a mix of the whole loop at once would make, wherever the stretch begins and ends.
    window_.assign(to - from, 0.0f);
    const double stepSeconds = song_.stepSeconds();
    // Whether a note sounding from `start` for `length` frames reaches the window; sounds that
    // ring past the end of the loop come back at its start.
    const auto reaches = [&](std::size_t start, std::size_t length) {
        // `base` is where each repeat of the loop starts. With a loop of 100 frames, a sound from
        // 90 to 120 misses the window 0 to 10 at base 0 but meets it at base 100, as 100 to 110.
        for (std::size_t base = start / frames * frames; base < start + length; base += frames) {
            if (std::max(start, base + from) < std::min(start + length, base + to)) return true;
        }
        return false;
    };
    forEachNote([&](std::size_t t, const SongNote& note, int at) {
        // Rounded from the step number rather than summed step by step, so rounding errors don't
        // build up over the loop.
        const auto start = static_cast<std::size_t>(std::llround(at * stepSeconds * kRate));
        // A sound is made when the first window it reaches is: the work spreads over the steps.
        if (!reaches(start, noteFrames(t, note))) return;
        const std::vector<std::int16_t>& sound = noteSamples(t, note);
        const std::size_t end = start + sound.size();
        for (std::size_t base = start / frames * frames; base < end; base += frames) {
            const std::size_t lo = std::max(start, base + from), hi = std::min(end, base + to);
            for (std::size_t p = lo; p < hi; ++p)
                window_[p - base - from] += static_cast<float>(sound[p - start]) / 32767.0f;
        }
    });
    const auto gain = static_cast<float>(song_.volume);
    for (std::size_t k = from; k < to; ++k) {
        // Volume comes before the clamp: two notes adding up to 1.6 at volume 0.5 give 0.8 and are
        // not clipped. The clamp keeps the product within 16 bits.
        const float v = std::clamp(window_[k - from] * gain, -1.0f, 1.0f);
        out[k - from] = static_cast<std::int16_t>(std::lround(v * 32767.0f));
    }
}

bool SongRenderer::prepare() {
    if (prepared_ >= song_.tracks.size()) return true;
    const std::size_t track = prepared_++;
    // Walks the whole loop and skips the other tracks; repeated notes cost a lookup, as
    // noteSamples keeps what it made.
    forEachNote([&](std::size_t t, const SongNote& note, int) {
        if (t == track) noteSamples(t, note);
    });
    return prepared_ >= song_.tracks.size();
}

// The estimates in lengths_ stay, since they depend on the song alone.
void SongRenderer::release() {
    made_.clear();
    window_ = {};
    prepared_ = 0;
}

std::size_t SongRenderer::noteFrames(std::size_t track, const SongNote& note) {
    const auto key = std::make_tuple(track, note.hz, note.steps);
    if (const auto made = made_.find(key); made != made_.end()) return made->second.size();
    auto [it, fresh] = lengths_.try_emplace(key, 0);
    if (fresh) {
        // The sound's length with a tenth of a second to spare: guessing long only makes the
        // sound a step early.
        const SoundRecipe r = noteSound(song_.tracks[track], note, song_.stepSeconds());
        // An estimate that fell short would make mix() skip a note whose tail reaches the window.
        // A sound of 0.35 s counts as 16800 + 4800 + 1 frames.
        it->second = static_cast<std::size_t>(std::lround(std::max(0.0, r.length) * r.rate)) +
                     static_cast<std::size_t>(r.rate / 10) + 1;
    }
    return it->second;
}

const std::vector<std::int16_t>& SongRenderer::noteSamples(std::size_t track,
                                                           const SongNote& note) {
    // A beat repeats the same few sounds hundreds of times: each is made once.
    auto [it, fresh] = made_.try_emplace({track, note.hz, note.steps});
    if (fresh)
        it->second = synthesise(noteSound(song_.tracks[track], note, song_.stepSeconds())).samples;
    return it->second;
}

// Gives the samples once: `started_` and `done_` stay as they are, so a second call returns an
// empty Pcm. mix() still works afterwards and makes its sounds anew.
Pcm SongRenderer::take() {
    while (!step()) {
    }
    made_.clear();
    lengths_.clear();
    window_ = {};
    Pcm pcm = std::move(out_);
    out_ = {};
    return pcm;
}

Pcm renderSong(const SongRecipe& song) {
    return SongRenderer(song).take();
}

}  // namespace engine
