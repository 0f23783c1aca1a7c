#include "platform/render/DecodeAside.h"

namespace engine {

// The page runs the game on one thread: the picture is rasterised where it is asked for.
std::future<SDL_Surface*> decodeAside(std::function<SDL_Surface*()> work) {
    std::promise<SDL_Surface*> done;
    done.set_value(work());
    return done.get_future();
}

}  // namespace engine
