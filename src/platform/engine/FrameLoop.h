#pragma once

#include <memory>

namespace engine {

// What a frame loop drives: one launch of the program, a frame at a time.
class FrameRun {
public:
    virtual ~FrameRun() = default;
    // Runs one frame; false (without running one) once the run is over.
    virtual bool frame() = 0;
    // Completes the run after its last frame; the program's exit status.
    virtual int finish() = 0;
};

// The exit status for the failure being handled, called inside its handler (it may rethrow to
// tell one failure from another).
using FailureStatus = int (*)();

// Runs `run`'s frames until it is over, then finishes it; a throw from either ends the run with
// failed()'s status. On the desktop (FrameLoop.cpp) the frames follow one another here, and the
// status is returned. In the browser (FrameLoopBrowser.cpp) main must return to the page: the
// frames are handed to the browser, which calls one per display frame, and 0 is returned at once.
// The page hears of the first frame shown (Module.onFirstFrame) and of the end, once the run is
// finished and gone (Module.onGameEnd(status)); either only if it defined them. The build picks
// the file.
int runFrames(std::unique_ptr<FrameRun> run, FailureStatus failed);

}  // namespace engine
