/*
 * Decodes pictures through std::async.
 */
#include "platform/render/DecodeAside.h"

#include <utility>

namespace engine {

std::future<SDL_Surface*> decodeAside(std::function<SDL_Surface*()> work) {
    // Without this policy, the work could wait until get().
    return std::async(std::launch::async, std::move(work));
}

}  // namespace engine
