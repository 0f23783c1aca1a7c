#pragma once

#include <cstddef>

namespace engine {

class World;

// What a release of decoded pictures let go of.
struct PixelRelease {
    std::size_t sprites = 0;
    std::size_t bytes = 0;
};

// Drops the decoded pixels of every loaded sprite that no object of a running scene holds in a
// sprite field (the background of a level no longer shown). With `tight`, when memory is short,
// also those of every sprite not drawn in the last frame, held or not (the menu's pictures
// during a fight). Harmless either way: a sprite drawn again decodes itself again.
PixelRelease releaseUnusedPixels(World& world, bool tight);

}  // namespace engine
