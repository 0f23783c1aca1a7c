/*
 * Rewrites a URI for the platform it runs on, records the result, and passes it to SDL only while
 * a process-wide flag is on.
 */
#include "platform/services/OpenUri.h"

#include <SDL.h>

#include "platform/log/Warn.h"

namespace engine {

namespace {

constexpr std::string_view kMarket = "market://details?id=";
constexpr std::string_view kStorePage = "https://play.google.com/store/apps/details?id=";

bool systemOpening = false;

std::vector<std::string>& opened() {
    static std::vector<std::string> uris;
    return uris;
}

}  // namespace

std::string uriForThisSystem(std::string_view uri) {
#ifdef __ANDROID__
    return std::string(uri);
#else
    // A desktop has no market application; the same page in the browser is the nearest thing.
    if (uri.starts_with(kMarket)) {
        std::string web(kStorePage);
        web += uri.substr(kMarket.size());
        return web;
    }
    return std::string(uri);
#endif
}

void openUri(std::string_view uri) {
    const std::string target = uriForThisSystem(uri);
    // Recorded before the flag is checked, so the list also holds URIs that were not opened or
    // that SDL failed to open.
    opened().push_back(target);
    if (!systemOpening) return;
    if (SDL_OpenURL(target.c_str()) != 0)
        warn("openUri", std::string("the system could not open a link: ") + SDL_GetError());
}

void setSystemUriOpening(bool on) {
    systemOpening = on;
}

const std::vector<std::string>& openedUris() {
    return opened();
}

void clearOpenedUris() {
    opened().clear();
}

}  // namespace engine
