#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

// The opacity of a sprite's pixels, one byte each, as the sprite loader hands it over: rows from
// the top row down, as images are stored. Sizes are pixels.
struct AlphaMask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> alpha;  // width * height bytes
    float pixelsPerUnit = 100;
    Vec2 pivot{0.5f, 0.5f};  // the sprite's origin, as a fraction of its size from the bottom-left
    std::uint8_t opaqueFrom = 128;  // a pixel counts as opaque from this alpha up
};

}  // namespace engine
