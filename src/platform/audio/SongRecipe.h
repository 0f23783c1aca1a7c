#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/audio/Pcm.h"
#include "platform/audio/SoundRecipe.h"

namespace engine {

// A song recipe (.song): a loop of a few instruments playing step patterns, rendered by the
// synthesiser. The top lines give the loop, then each `track NAME` line opens an instrument:
// its sound is a sound recipe (see SoundRecipe.h) and its `notes` lines give what it plays.
//
//   tempo 128          beats per minute, 40 to 300; required
//   steps 4            steps per beat, 1 to 8; default 4 (sixteenth notes)
//   bars 16            bars of four beats before the loop repeats, 1 to 64; required
//   volume 0.8         level of the whole mix, 0 to 1; default 1
//
//   track kick
//   wave sine          ... any sound recipe setting; `length` is the longest a note rings
//   notes x . . . x . . .
//
// A note is one token a step: `x` plays the sound as written, a note name (C4, Eb3, Bb2; A4 is
// 440 Hz; flats only, since '#' starts a comment) plays it at that pitch (a glide keeps its
// shape) for as long as it is held and then over its decay, `.` holds the note before it for one
// step more and `-` is a rest. A track's notes are read as one list over all its `notes` lines and
// repeat until the loop ends, so a one-bar beat under a sixteen-bar melody is one line. Sounds that
// ring past the end of the loop come back at its start, so it loops without a seam.
struct SongNote {
    int step = 0;   // from the start of the loop
    int steps = 1;  // how many steps it is held
    double hz = 0;  // 0: the sound's own pitch
};

struct SongTrack {
    std::string name;
    SoundRecipe sound;
    std::vector<SongNote> notes;  // one pass of its pattern
    int patternSteps = 0;         // length of one pass
};

struct SongRecipe {
    double tempo = 0;
    int steps = 4;
    int bars = 0;
    double volume = 1;
    std::vector<SongTrack> tracks;

    int totalSteps() const { return bars * 4 * steps; }
    double stepSeconds() const { return 60.0 / tempo / steps; }
};

// Throws ContentError "name:line: what is wrong".
SongRecipe parseSongRecipe(std::string_view text, std::string_view name);
// Mono samples at 48000 frames per second, the same on every run.
Pcm renderSong(const SongRecipe& song);

// The same rendering a track at a time, so that a song can be made over several frames
// rather than in one long one.
class SongRenderer {
public:
    static constexpr int kRate = 48000;  // frames per second of every song

    explicit SongRenderer(SongRecipe song);
    // Makes the next second of the loop; true once all of it is made.
    bool step();
    // The finished samples, making whatever is left first.
    Pcm take();
    // Frames in one pass of the loop.
    std::size_t frames() const;
    // Mixes frames [from, from + out.size()) of the loop into `out`, the same samples take()
    // gives there, without making the rest: a song can be streamed a stretch at a time. The
    // sounds it needs are made once and kept for the next stretches.
    void mix(std::size_t from, std::span<std::int16_t> out);
    // Makes the sounds of one more track for mix(); true once every track's are made, after
    // which mixing makes nothing.
    bool prepare();
    // Lets go of the sounds made for mix(); the next stretch makes them again.
    void release();

private:
    // Calls f(track index, note, step it starts at) for every note of the loop, track by track,
    // pass by pass.
    template <class F>
    void forEachNote(F&& f) const;
    const std::vector<std::int16_t>& noteSamples(std::size_t track, const SongNote& note);
    // At least as many frames as the note's sound has, without making it.
    std::size_t noteFrames(std::size_t track, const SongNote& note);

    SongRecipe song_;
    bool started_ = false;
    Pcm out_;
    std::size_t done_ = 0;       // frames of the loop made so far
    std::size_t prepared_ = 0;   // tracks whose sounds prepare() has made
    std::vector<float> window_;  // the stretch being mixed
    // Every track's sounds, by pitch and length, until the song is made.
    std::map<std::tuple<std::size_t, double, int>, std::vector<std::int16_t>> made_;
    std::map<std::tuple<std::size_t, double, int>, std::size_t> lengths_;
};

}  // namespace engine
