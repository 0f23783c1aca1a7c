/*
 * Opens a font the first time its size and weight are asked for and returns the same one from then
 * on. The library is started just before the first opening, and a failed start is tried again at
 * the next call. failed_ is shared by both kinds of failure, so one warning covers them.
 */
#include "platform/ui/Fonts.h"

#include <SDL_ttf.h>

#include <string>

#include "platform/log/Warn.h"
#include "platform/ui/FontFiles.h"

namespace engine {

Fonts& Fonts::instance() {
    static Fonts fonts;
    return fonts;
}

Fonts::~Fonts() {
    // Fonts are closed first, while the library is still running.
    for (const Entry& e : fonts_) {
        if (e.font) TTF_CloseFont(e.font);
    }
    if (started_) TTF_Quit();
}

TTF_Font* Fonts::font(int pixelSize, bool bold) {
    for (const Entry& e : fonts_) {
        if (e.pixelSize == pixelSize && e.bold == bold) return e.font;
    }
    if (!started_) {
        if (TTF_Init() != 0) {
            if (!failed_) warn("Fonts", std::string("no text: ") + TTF_GetError());
            failed_ = true;
            return nullptr;
        }
        started_ = true;
    }
    const char* file = bold ? FontFiles::bold : FontFiles::regular;
    TTF_Font* f = TTF_OpenFont(file, pixelSize);
    if (!f && !failed_) {
        warn("Fonts", std::string("no text: ") + file + ": " + TTF_GetError());
        failed_ = true;
    }
    // Kept even when it failed, so that a missing file is tried once per size, not every frame.
    fonts_.push_back({pixelSize, bold, f});
    return f;
}

}  // namespace engine
