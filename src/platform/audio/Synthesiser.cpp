/*
 * Renders a recipe frame by frame: a tone from the current phase, then mixed noise, the low-pass
 * filter, the envelope and volume, and last the rounding to 16 bits. The phase, held noise level
 * and filter state carry over, so frames must be made in order. One NoiseSource feeds both the
 * noise wave and the mix, so adding or moving a draw changes how existing recipes sound.
 */
#include "platform/audio/Synthesiser.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

// A small generator of its own, so that the noise cannot change with the standard library.
class NoiseSource {
public:
    // From a state of 0 the shifts and XORs would give 0 forever.
    explicit NoiseSource(std::uint32_t seed) : state_(seed == 0 ? 1 : seed) {}
    double next() {  // -1 to 1
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // The divisor is half the largest 32-bit value, which maps the state onto -1 to 1.
        return static_cast<double>(state_) / 2147483647.5 - 1.0;
    }

private:
    std::uint32_t state_;
};

// Exponential, so that a glide sounds even: every octave takes the same time.
double at(const Glide& g, double progress) {
    // Halfway through 220 -> 55 this gives 220 * 0.25^0.5 = 110. Both ends must be above 0.
    return g.from == g.to ? g.from : g.from * std::pow(g.to / g.from, progress);
}

double envelope(const SoundRecipe& r, double t) {
    double level = 1;
    if (r.attack > 0 && t < r.attack) level = t / r.attack;
    const double left = r.length - t;
    if (r.decay > 0 && left < r.decay) {
        const double fall = std::max(left, 0.0) / r.decay;
        level = std::min(level, fall * fall);  // falls quickly at first, like a struck thing
    }
    return level;
}

double wave(Waveform w, double phase, double duty) {
    switch (w) {
        case Waveform::Sine:
            return std::sin(2 * std::numbers::pi * phase);
        case Waveform::Square:
            return phase < duty ? 1.0 : -1.0;
        case Waveform::Triangle:
            return phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
        case Waveform::Saw:
            return 2 * phase - 1;
        case Waveform::Noise:
            break;
    }
    return 0;
}

}  // namespace

Pcm synthesise(const SoundRecipe& r) {
    Pcm pcm;
    pcm.rate = r.rate;
    pcm.channels = 1;
    // A length under half a frame would round to no frames, so at least one is made.
    const auto frames =
        std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(r.length * r.rate)));
    pcm.samples.resize(frames);

    const double dt = 1.0 / r.rate;
    NoiseSource noise(r.seed);
    double phase = 0;
    double held = noise.next();  // the level pitched noise holds for one period
    double filtered = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) * dt;
        const double progress = t / r.length;
        double tone;
        if (r.wave == Waveform::Noise) {
            tone = r.hasFreq ? held : noise.next();
        } else {
            tone = wave(r.wave, phase, r.duty);
        }
        double s = r.noise > 0 ? (1 - r.noise) * tone + r.noise * noise.next() : tone;
        if (r.hasLowpass) {
            const double cutoff = at(r.lowpass, progress);
            // Moves part of the way towards the input, further for a higher cutoff: about 0.12 of
            // the gap at 1000 Hz and a rate of 48000. Worked out each frame because the cutoff may
            // glide.
            filtered += (1 - std::exp(-2 * std::numbers::pi * cutoff * dt)) * (s - filtered);
            s = filtered;
        }
        s *= envelope(r, t) * r.volume;
        pcm.samples[i] = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0, 1.0) * 32767));

        if (r.hasFreq) {
            phase += at(r.freq, progress) * dt;
            if (phase >= 1) {
                // Keeps the fraction, 0.003 of 1.003, so the pitch does not drift.
                phase -= std::floor(phase);
                if (r.wave == Waveform::Noise) held = noise.next();
            }
        }
    }
    return pcm;
}

}  // namespace engine
