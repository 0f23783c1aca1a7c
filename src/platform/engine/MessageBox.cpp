#include "platform/engine/MessageBox.h"

#include <SDL.h>

#include "platform/engine/SystemMessages.h"

namespace engine {

bool showMessageBox(const std::string& title, const std::string& text) {
    // Without a display the display's libraries say so in their own words.
    const QuietStderr quiet;
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) ==
           0;
}

}  // namespace engine
