#include "app/BrowserLoop.h"

#include <emscripten.h>

#include <exception>
#include <string>

#include "platform/log/Warn.h"
#include "platform/resources/ContentError.h"

namespace sidestrike {

namespace {

EM_JS(void, tellPageFirstFrame, (), {
    if (typeof Module.onFirstFrame == 'function') Module.onFirstFrame();
});

EM_JS(void, tellPageGameEnded, (int exitCode), {
    if (typeof Module.onGameEnd == 'function') Module.onGameEnd(exitCode);
});

// Everything lives here, on the heap: main's stack is gone once the browser calls the frames.
struct BrowserRun {
    std::unique_ptr<Session> session;
    bool firstFrameTold = false;
};

void browserFrame(void* arg) {
    auto* run = static_cast<BrowserRun*>(arg);
    int exitCode = 0;
    // The same verdicts as the desktop's main gives a failure inside its loop.
    try {
        if (run->session->frame()) {
            if (!run->firstFrameTold) {
                run->firstFrameTold = true;
                tellPageFirstFrame();
            }
            return;
        }
        exitCode = run->session->finish();
    } catch (const engine::ContentError& e) {
        engine::warn("main", std::string("broken content: ") + e.what());
        exitCode = 1;
    } catch (const std::exception& e) {
        engine::warn("main", e.what());
        exitCode = 1;
    }
    emscripten_cancel_main_loop();
    run->session.reset();
    delete run;
    tellPageGameEnded(exitCode);
}

}  // namespace

void runInBrowser(std::unique_ptr<Session> session) {
    auto* run = new BrowserRun{std::move(session)};
    // 0: at the display's own rate. No simulated endless loop: main returns to the browser.
    emscripten_set_main_loop_arg(&browserFrame, run, 0, false);
}

}  // namespace sidestrike
