#pragma once

#include <functional>
#include <future>

struct SDL_Surface;

namespace engine {

// Runs `work` beside the frames, on a thread of its own; where there are no threads (the
// browser), at once. The caller owns the surface it gives.
std::future<SDL_Surface*> decodeAside(std::function<SDL_Surface*()> work);

}  // namespace engine
