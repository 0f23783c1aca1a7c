#pragma once

#include <string>

namespace engine {

// A window of its own with `text` and an OK button, for a launch that ends before the game's own
// window opens; returns once the player has closed it. False, at once, when there is no display
// to show it on: the caller has told the standard error stream as well.
bool showMessageBox(const std::string& title, const std::string& text);

}  // namespace engine
