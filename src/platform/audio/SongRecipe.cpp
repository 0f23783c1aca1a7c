#include "platform/audio/SongRecipe.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <utility>

#include "platform/audio/Synthesiser.h"
#include "platform/core/Text.h"
#include "platform/resources/ContentError.h"

namespace engine {

namespace {

constexpr int kRate = 48000;

std::string quoted(std::string_view s) {
    constexpr std::size_t kMax = 32;
    return "'" + std::string(s.substr(0, kMax)) + (s.size() > kMax ? "...'" : "'");
}

std::vector<std::string_view> words(std::string_view row) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < row.size()) {
        while (i < row.size() && (row[i] == ' ' || row[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < row.size() && row[i] != ' ' && row[i] != '\t')
            ++i;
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
    if (token[i] == 'b') {
        --semitone;
        ++i;
    }
    int octave = 0;
    const auto [end, ec] = std::from_chars(token.data() + i, token.data() + token.size(), octave);
    if (ec != std::errc() || end != token.data() + token.size() || octave < 0 || octave > 8)
        return 0;
    const int fromA4 = semitone - 9 + (octave - 4) * 12;
    return 440.0 * std::pow(2.0, fromA4 / 12.0);
}

class Parser {
public:
    explicit Parser(std::string_view name) : name_(name) {}

    SongRecipe parse(std::string_view text) {
        std::vector<std::string_view> lines;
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
        if (song_.tempo <= 0) fail(0, "'tempo' is required");
        if (song_.bars <= 0) fail(0, "'bars' is required");
        while (i < lines.size()) {
            const int opened = static_cast<int>(i) + 1;
            const auto w = words(clean(lines[i]));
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
                    sound += '\n';
                } else {
                    sound += std::string(row) + '\n';
                }
            }
            track.sound = parseSoundRecipe(sound, name_);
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
        const auto [end, ec] = std::from_chars(w[1].data(), w[1].data() + w[1].size(), v);
        if (ec != std::errc() || end != w[1].data() + w[1].size() || !(v >= lo && v <= hi))
            fail(line, quoted(w[0]) + " must be a number from " + std::to_string(lo) + " to " +
                           std::to_string(hi));
        return v;
    }

    void top(int line, const std::vector<std::string_view>& w) {
        if (w[0] == "tempo") {
            song_.tempo = number(line, w, 40, 300);
        } else if (w[0] == "steps") {
            song_.steps = static_cast<int>(number(line, w, 1, 8));
        } else if (w[0] == "bars") {
            song_.bars = static_cast<int>(number(line, w, 1, 64));
        } else if (w[0] == "volume") {
            song_.volume = number(line, w, 0, 1);
        } else {
            fail(line, "unknown setting " + quoted(w[0]) + " (tempo, steps, bars, volume, track)");
        }
    }

    void notes(int line, const std::vector<std::string_view>& w, SongTrack& track) const {
        for (std::size_t k = 1; k < w.size(); ++k) {
            const std::string_view token = w[k];
            const int step = track.patternSteps++;
            if (token == "-") continue;
            if (token == ".") {
                if (!track.notes.empty() &&
                    track.notes.back().step + track.notes.back().steps == step)
                    ++track.notes.back().steps;
                continue;
            }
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
        const double ratio = note.hz / r.freq.from;
        r.freq = {r.freq.from * ratio, r.freq.to * ratio};
        r.length = std::min(r.length, note.steps * stepSeconds + r.decay);
    }
    r.decay = std::min(r.decay, r.length);
    r.attack = std::min(r.attack, r.length - r.decay);
    return r;
}

}  // namespace

SongRecipe parseSongRecipe(std::string_view text, std::string_view name) {
    return Parser(name).parse(text);
}

SongRenderer::SongRenderer(SongRecipe song) : song_(std::move(song)) {}

bool SongRenderer::step() {
    // The mix is made when the song is first wanted: checking content makes every song's
    // renderer, and most are not heard for a while, some never.
    if (!started_) {
        started_ = true;
        const double frames = song_.totalSteps() * song_.stepSeconds() * kRate;
        mix_.assign(static_cast<std::size_t>(std::llround(frames)), 0.0f);
    }
    // A few notes at a time: a held chord or a long bass note takes as long as many drum hits.
    constexpr double kFramesPerStep = kRate * 4.0;
    double mixed = 0;
    while (next_ < song_.tracks.size() && mixed < kFramesPerStep) {
        const SongTrack& track = song_.tracks[next_];
        const int at =
            pass_ * track.patternSteps + (note_ < track.notes.size() ? track.notes[note_].step : 0);
        if (track.patternSteps == 0 || note_ >= track.notes.size() || at >= song_.totalSteps()) {
            if (track.patternSteps == 0 || at >= song_.totalSteps() ||
                (pass_ + 1) * track.patternSteps >= song_.totalSteps()) {
                ++next_;
                pass_ = 0;
                made_.clear();
            } else {
                ++pass_;
            }
            note_ = 0;
            continue;
        }
        mixed += static_cast<double>(mixNote(track, track.notes[note_], at));
        ++note_;
    }
    return next_ >= song_.tracks.size();
}

std::size_t SongRenderer::mixNote(const SongTrack& track, const SongNote& note, int at) {
    const double stepSeconds = song_.stepSeconds();
    const std::size_t frames = mix_.size();
    // A beat repeats the same few sounds hundreds of times: each is made once.
    auto [it, fresh] = made_.try_emplace({note.hz, note.steps});
    if (fresh) it->second = synthesise(noteSound(track, note, stepSeconds));
    const std::vector<std::int16_t>& s = it->second.samples;
    const auto start = static_cast<std::size_t>(std::llround(at * stepSeconds * kRate));
    for (std::size_t k = 0; k < s.size() && frames > 0; ++k)
        mix_[(start + k) % frames] += static_cast<float>(s[k]) / 32767.0f;
    return fresh ? 4 * s.size() : s.size();  // making a sound costs more than adding it
}

Pcm SongRenderer::take() {
    while (!step()) {
    }
    Pcm pcm;
    pcm.rate = kRate;
    pcm.channels = 1;
    pcm.samples.resize(mix_.size());
    const auto gain = static_cast<float>(song_.volume);
    for (std::size_t k = 0; k < mix_.size(); ++k) {
        const float v = std::clamp(mix_[k] * gain, -1.0f, 1.0f);
        pcm.samples[k] = static_cast<std::int16_t>(std::lround(v * 32767.0f));
    }
    mix_ = {};
    return pcm;
}

Pcm renderSong(const SongRecipe& song) {
    return SongRenderer(song).take();
}

}  // namespace engine
