#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// Sound as signed 16-bit samples. Stereo frames are interleaved, left first.
struct Pcm {
    int rate = 0;      // frames per second
    int channels = 0;  // 1 or 2
    std::vector<std::int16_t> samples;

    std::size_t frames() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    double seconds() const { return rate > 0 ? static_cast<double>(frames()) / rate : 0.0; }
};

}  // namespace engine
