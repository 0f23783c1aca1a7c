#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

// A sound recipe: a small text file in content/ (Sounds/hit.sound) that the synthesiser turns
// into samples when the clip loads, the same samples every time. One setting a line, as
// `name value`; a frequency may glide, as `name from -> to`. Blank lines and everything after
// '#' are ignored, and each setting may be given once.
//
//   wave sine            sine, square, triangle, saw or noise; default sine. Noise with a freq
//                        holds each random level for one period (a pitched crunch); without
//                        one it is white.
//   freq 220 -> 110      Hz, 1 up to half the rate; required except for noise. A glide is
//                        exponential over the whole length.
//   length 0.12          seconds, above 0 and up to 10; required
//   attack 0.005         seconds of rise from silence at the start; default 0
//   decay 0.1            seconds at the end over which the level falls to silence; default 0
//   noise 0.3            share of white noise mixed into the wave, 0 to 1; default 0
//   volume 0.8           peak level, 0 to 1; default 1
//   duty 0.25            share of each square period spent high, 0.01 to 0.99; default 0.5
//   lowpass 4000 -> 300  Hz, a gentle low-pass filter over the mix, may glide; default none
//   highpass 200         Hz, a gentle high-pass filter after it, may glide; default none
//   drive 3              0 to 20: saturation after the filters, which rounds the peaks and
//                        adds harmonics (a bass a small speaker still carries); default 0, none
//   voices 3             1 to 7 oscillators, spread evenly over the detune; default 1
//   detune 12            cents between the lowest and the highest voice, 0 to 100; default 0
//   sustain 0.4          the level the sound falls to after its attack, 0 to 1; default 1
//   fall 0.15            seconds that fall takes (exponential, to within a twentieth); default
//                        0.1
//   seed 7               whole number from 1 that picks the noise; default 1
//   rate 48000           frames per second, 8000 to 96000; default 48000
//
// The saw and the square are band-limited (their steps are smoothed over a sample either side),
// so that high notes do not fold back below the rate as whistles.
//
// A punch, for example:
//
//   wave square
//   freq 220 -> 55
//   noise 0.4
//   length 0.15
//   attack 0.002
//   decay 0.12
//   lowpass 6000 -> 800
//   volume 0.8
enum class Waveform : std::uint8_t { Sine, Square, Triangle, Saw, Noise };

// A frequency that glides from `from` to `to` over the sound's length; equal ends hold still.
struct Glide {
    double from = 0;  // Hz
    double to = 0;    // Hz
};

struct SoundRecipe {
    Waveform wave = Waveform::Sine;
    bool hasFreq = false;
    Glide freq;
    double length = 0;  // seconds
    double attack = 0;  // seconds
    double decay = 0;   // seconds
    double noise = 0;
    double volume = 1;
    double duty = 0.5;
    bool hasLowpass = false;
    Glide lowpass;
    bool hasHighpass = false;
    Glide highpass;
    double drive = 0;
    int voices = 1;
    double detune = 0;  // cents
    double sustain = 1;
    double fall = 0.1;  // seconds
    std::uint32_t seed = 1;
    int rate = 48000;
};

// Reads a recipe. Throws ContentError "name:line: what is wrong" (or "name: ..." for a setting
// that is missing altogether).
SoundRecipe parseSoundRecipe(std::string_view text, std::string_view name);

}  // namespace engine
