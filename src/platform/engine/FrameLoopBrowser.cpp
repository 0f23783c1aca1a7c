#include "platform/engine/FrameLoop.h"

#include <emscripten.h>

#include <utility>

namespace engine {

namespace {

EM_JS(void, tellPageFirstFrame, (), {
    if (typeof Module.onFirstFrame == 'function') Module.onFirstFrame();
});

EM_JS(void, tellPageGameEnded, (int exitCode), {
    if (typeof Module.onGameEnd == 'function') Module.onGameEnd(exitCode);
});

// Everything lives here, on the heap: main's stack is gone once the browser calls the frames.
struct BrowserRun {
    std::unique_ptr<FrameRun> run;
    FailureStatus failed;
    bool firstFrameTold = false;
};

void browserFrame(void* arg) {
    auto* browser = static_cast<BrowserRun*>(arg);
    int exitCode = 0;
    try {
        if (browser->run->frame()) {
            if (!browser->firstFrameTold) {
                browser->firstFrameTold = true;
                tellPageFirstFrame();
            }
            return;
        }
        exitCode = browser->run->finish();
    } catch (...) {
        exitCode = browser->failed();
    }
    emscripten_cancel_main_loop();
    delete browser;
    tellPageGameEnded(exitCode);
}

}  // namespace

int runFrames(std::unique_ptr<FrameRun> run, FailureStatus failed) {
    auto* browser = new BrowserRun{std::move(run), failed};
    // 0: at the display's own rate. No simulated endless loop: main returns to the browser.
    emscripten_set_main_loop_arg(&browserFrame, browser, 0, false);
    return 0;
}

}  // namespace engine
