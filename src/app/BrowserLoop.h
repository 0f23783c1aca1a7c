#pragma once

#include <memory>

#include "app/Session.h"

namespace sidestrike {

// Hands the session to the browser, which runs one frame per display frame. The page hears of
// the first frame shown (Module.onFirstFrame) and of the end, once the trace is complete and
// the saves are closed (Module.onGameEnd(exitCode)); either only if it defined them.
void runInBrowser(std::unique_ptr<Session> session);

}  // namespace sidestrike
