#pragma once

// Measurements of a recording, as an ear would take them: loudness over a window, peaks, and how
// the energy spreads over the bands of the spectrum.

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <span>
#include <vector>

#include "platform/audio/AudioSystem.h"

namespace listening {

// Mono (the mean of both channels) or interleaved stereo frames, at 48000 a second.
struct Recording {
    static constexpr int kRate = 48000;
    std::vector<float> stereo;  // left, right, left, ...

    std::size_t frames() const { return stereo.size() / 2; }
    double seconds() const { return static_cast<double>(frames()) / kRate; }
    // Appends what the loopback device mixed in the frame just run.
    void take(const engine::AudioSystem& audio) {
        const std::span<const float> mix = audio.lastMix();
        stereo.insert(stereo.end(), mix.begin(), mix.end());
    }
    std::vector<float> mono(std::size_t from = 0, std::size_t count = SIZE_MAX) const {
        const std::size_t to = std::min(frames(), from + std::min(count, frames()));
        std::vector<float> out;
        for (std::size_t i = from; i < to; ++i)
            out.push_back(0.5f * (stereo[2 * i] + stereo[2 * i + 1]));
        return out;
    }
};

inline float peak(std::span<const float> samples) {
    float p = 0;
    for (const float v : samples)
        p = std::max(p, std::abs(v));
    return p;
}

inline double rms(std::span<const float> samples) {
    double sum = 0;
    for (const float v : samples)
        sum += static_cast<double>(v) * v;
    return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

inline double decibels(double ratio) {
    return 20 * std::log10(std::max(ratio, 1e-12));
}

namespace detail {
inline void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2 * std::numbers::pi / static_cast<double>(len);
        const std::complex<double> w(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> wk(1);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                wk *= w;
            }
        }
    }
}
}  // namespace detail

// The power spectrum of `samples`, averaged over Hann windows of 8192 frames that overlap by
// half: power per bin, bin k at k × 48000 / 8192 Hz.
inline std::vector<double> spectrum(std::span<const float> samples) {
    constexpr std::size_t kN = 8192;
    std::vector<double> power(kN / 2 + 1, 0.0);
    std::vector<std::complex<double>> a(kN);
    for (std::size_t at = 0; at + kN <= samples.size(); at += kN / 2) {
        for (std::size_t i = 0; i < kN; ++i) {
            const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) /
                                                     static_cast<double>(kN));
            a[i] = samples[at + i] * hann;
        }
        detail::fft(a);
        for (std::size_t k = 0; k <= kN / 2; ++k)
            power[k] += std::norm(a[k]);
    }
    return power;
}

// The share of the energy of `samples` between `lo` and `hi` Hz.
inline double bandShare(std::span<const float> samples, double lo, double hi) {
    const std::vector<double> p = spectrum(samples);
    const double binHz = static_cast<double>(Recording::kRate) / 8192;
    double band = 0, all = 0;
    for (std::size_t k = 1; k < p.size(); ++k) {
        const double hz = static_cast<double>(k) * binHz;
        all += p[k];
        if (hz >= lo && hz < hi) band += p[k];
    }
    return all > 0 ? band / all : 0;
}

}  // namespace listening
