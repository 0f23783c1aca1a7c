#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Hands `uri` to the system's opener (a browser, an app market), or, while system opening is off,
// only keeps it in openedUris(). Off until the program turns it on, so headless runs and tests
// open nothing. A URI of the app market ("market://details?id=...") becomes the store's web page
// on systems where no application handles market URIs.
void openUri(std::string_view uri);

// What openUri gives the system for `uri` on this one.
std::string uriForThisSystem(std::string_view uri);

// Whether openUri reaches the system. The windowed program turns it on.
void setSystemUriOpening(bool on);

// Every URI asked for since the start or the last clear, as given to the system, oldest first.
const std::vector<std::string>& openedUris();
void clearOpenedUris();

}  // namespace engine
