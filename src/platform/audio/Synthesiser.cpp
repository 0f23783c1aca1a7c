#include "platform/audio/Synthesiser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <tuple>
#include <vector>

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

// A glide, a sample at a time: exponential, so that every octave takes the same time.
class Glider {
public:
    Glider(const Glide& g, double length, double dt)
        : value_(g.from), factor_(g.from == g.to ? 1.0 : std::pow(g.to / g.from, dt / length)) {}
    double value() const { return value_; }
    void next() { value_ *= factor_; }

private:
    double value_;
    double factor_;
};

// A one-pole filter's share of the way it moves each sample, for a cutoff of `hz`.
double pole(double hz, double dt) {
    return 1 - std::exp(-2 * std::numbers::pi * hz * dt);
}

// A gliding cutoff moves little in a few samples: its filter's share is worked out again every
// so many of them.
constexpr std::size_t kFilterStride = 16;

// One period of a band-limited wave, `kTableSize` samples and one more to read between: the sum
// of its harmonics up to `harmonics`, so that none lies above half the rate.
constexpr std::size_t kTableSize = 2048;

std::vector<float> bandLimited(Waveform w, double duty, int harmonics) {
    std::vector<double> table(kTableSize + 1, 0.0);
    if (w == Waveform::Square) {
        for (double& v : table)
            v = 2 * duty - 1;
    }
    for (int k = 1; k <= harmonics; ++k) {
        double weight = 0, start = 0;
        const double kd = k;
        switch (w) {
            case Waveform::Saw:  // 2 phase - 1
                weight = -2 / (std::numbers::pi * kd);
                start = -std::numbers::pi / 2;  // a sine, as a cosine a quarter turn late
                break;
            case Waveform::Square:  // +1 for the duty, -1 after
                weight = 4 / (std::numbers::pi * kd) * std::sin(std::numbers::pi * kd * duty);
                start = -std::numbers::pi * kd * duty;
                break;
            case Waveform::Triangle:  // -1 at the start, +1 halfway
                if (k % 2 == 0) continue;
                weight = -8 / (std::numbers::pi * std::numbers::pi * kd * kd);
                break;
            default:
                return {};
        }
        // The cosine turned a step at a time: as exact as asking for it, at a fraction of the cost.
        const double step = 2 * std::numbers::pi * kd / kTableSize;
        const double c = std::cos(step), s = std::sin(step);
        double x = std::cos(start), y = std::sin(start);
        for (double& v : table) {
            v += weight * x;
            const double nx = x * c - y * s;
            y = x * s + y * c;
            x = nx;
        }
    }
    return {table.begin(), table.end()};
}

// The tables are shared by every sound that needs one: a song's notes would otherwise make the
// same few hundreds of times. The harmonics are counted down to half an octave's steps, which
// keeps the tables few (some 8 KiB each, a hundred or so for all the game's sounds) and every
// harmonic below half the rate still.
const std::vector<float>& sharedTable(Waveform w, double duty, int harmonics) {
    const int steps = static_cast<int>(std::floor(2 * std::log2(std::max(harmonics, 1))));
    const int kept = std::max(1, static_cast<int>(std::pow(2.0, steps / 2.0)));
    static std::map<std::tuple<Waveform, double, int>, std::vector<float>> made;
    const auto key = std::make_tuple(w, w == Waveform::Square ? duty : 0.0, kept);
    auto it = made.find(key);
    if (it == made.end()) it = made.emplace(key, bandLimited(w, duty, kept)).first;
    return it->second;
}

double read(const std::vector<float>& table, double phase) {
    const double at = phase * kTableSize;
    const auto i = static_cast<std::size_t>(at);
    const double frac = at - static_cast<double>(i);
    return table[i] + frac * (table[i + 1] - table[i]);
}

constexpr int kMostVoices = 7;

}  // namespace

Pcm synthesise(const SoundRecipe& r) {
    Pcm pcm;
    pcm.rate = r.rate;
    pcm.channels = 1;
    const auto frames =
        std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(r.length * r.rate)));
    pcm.samples.resize(frames);

    const double dt = 1.0 / r.rate;
    NoiseSource noise(r.seed);
    const int voices = r.wave == Waveform::Noise ? 1 : std::clamp(r.voices, 1, kMostVoices);
    std::array<double, kMostVoices> phase{}, ratio{};
    for (int v = 0; v < voices; ++v) {
        const double spread = voices > 1 ? static_cast<double>(v) / (voices - 1) - 0.5 : 0.0;
        ratio[static_cast<std::size_t>(v)] = std::pow(2.0, r.detune * spread / 1200);
        // Spread apart from the start, so that the voices do not sum to a click.
        phase[static_cast<std::size_t>(v)] = static_cast<double>(v) / voices;
    }
    static const std::vector<float> kNone;
    const std::vector<float>* shape = &kNone;
    if (r.wave != Waveform::Sine && r.wave != Waveform::Noise && r.hasFreq) {
        const double highest = std::max(r.freq.from, r.freq.to) * std::pow(2.0, r.detune / 2400);
        shape = &sharedTable(r.wave, r.duty, static_cast<int>(r.rate / 2 / highest));
    }
    const std::vector<float>& table = *shape;
    Glider freq(r.freq, r.length, dt), lowCut(r.lowpass, r.length, dt),
        highCut(r.highpass, r.length, dt);
    double lowShare = 0, highShare = 0;
    double held = noise.next();  // the level pitched noise holds for one period
    double low = 0, high = 0;
    const double driven = r.drive > 0 ? std::tanh(r.drive) : 1;
    // The fall to the sustain, from 1 after the attack; the last `decay` seconds fall squared.
    double settling = 1;
    const double settle = std::exp(-3 * dt / r.fall);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) * dt;
        const double hz = r.hasFreq ? freq.value() : 0;
        double tone = 0;
        if (r.wave == Waveform::Noise) {
            tone = r.hasFreq ? held : noise.next();
        } else if (table.empty()) {
            for (int v = 0; v < voices; ++v)
                tone += std::sin(2 * std::numbers::pi * phase[static_cast<std::size_t>(v)]);
            tone /= voices;
        } else {
            for (int v = 0; v < voices; ++v)
                tone += read(table, phase[static_cast<std::size_t>(v)]);
            tone /= voices;
        }
        double s = r.noise > 0 ? (1 - r.noise) * tone + r.noise * noise.next() : tone;
        if (i % kFilterStride == 0) {
            if (r.hasLowpass) lowShare = pole(lowCut.value(), dt);
            if (r.hasHighpass) highShare = pole(highCut.value(), dt);
        }
        if (r.hasLowpass) {
            low += lowShare * (s - low);
            s = low;
        }
        if (r.hasHighpass) {
            // What a low-pass of the same cutoff lets through, taken away.
            high += highShare * (s - high);
            s -= high;
        }
        if (r.drive > 0) s = std::tanh(r.drive * s) / driven;

        double level = 1;
        if (r.attack > 0 && t < r.attack) {
            level = t / r.attack;
        } else if (r.sustain < 1) {
            level = r.sustain + (1 - r.sustain) * settling;  // as a struck string settles
            settling *= settle;
        }
        const double left = r.length - t;
        if (r.decay > 0 && left < r.decay) {
            const double fall = std::max(left, 0.0) / r.decay;
            level = std::min(level, fall * fall);  // falls quickly at first, like a struck thing
        }
        s *= level * r.volume;
        const double scaled = std::clamp(s, -1.0, 1.0) * 32767;
        pcm.samples[i] = static_cast<std::int16_t>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);

        freq.next();
        lowCut.next();
        highCut.next();
        if (r.hasFreq) {
            for (int v = 0; v < voices; ++v) {
                double& p = phase[static_cast<std::size_t>(v)];
                p += hz * ratio[static_cast<std::size_t>(v)] * dt;
                if (p >= 1) {
                    p -= std::floor(p);
                    if (r.wave == Waveform::Noise) held = noise.next();
                }
            }
        }
    }
    return pcm;
}

}  // namespace engine
