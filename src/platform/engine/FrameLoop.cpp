#include "platform/engine/FrameLoop.h"

namespace engine {

int runFrames(std::unique_ptr<FrameRun> run, FailureStatus failed) {
    try {
        while (run->frame()) {
        }
        return run->finish();
    } catch (...) {
        // Gone before the failure is told, as a run in the scope that threw would be.
        run.reset();
        return failed();
    }
}

}  // namespace engine
