#include "platform/device/Application.h"

#include <SDL.h>

namespace engine {

namespace {
bool requested = false;
}  // namespace

void quitApplication() {
    requested = true;
    // The window's event pump ends the frame loop on a quit event, the same way a closed window
    // does, so no frame loop needs to know about this call.
    if (SDL_WasInit(SDL_INIT_EVENTS) != 0) {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    }
}

bool quitRequested() {
    return requested;
}

}  // namespace engine
