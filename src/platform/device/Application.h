#pragma once

namespace engine {

// Asks the application to quit: a windowed run closes after the frame that asked, as if its
// window were closed. Safe to call at any time, also headless, where nothing closes.
void quitApplication();
// Whether anything asked to quit during this run of the program.
bool quitRequested();

}  // namespace engine
