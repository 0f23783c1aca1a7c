#pragma once

#include <chrono>

namespace engine {

// Holds a window's frames to the display's rate when the driver does not: without it a window
// whose presents return at once spins through frames as fast as the processor allows.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // `hertz` of 0 or less (a display that does not say) paces at 60. With `driverPaces`, the
    // driver said it waits for the display itself; some say so and do not, so the pacer watches
    // the presents and takes over once they keep coming back faster than the display's rate.
    FramePacer(int hertz, bool driverPaces);

    // When the frame after one that ended at `now` may start, given when this one was due
    // (`due`; the first frame, with none, starts at once). Deadlines follow each other a period
    // apart, so that sleeping past one does not add up to a slower rate; a frame that ends more
    // than a period past the next deadline starts the count afresh rather than rushing through
    // several to catch up.
    static Clock::time_point nextDue(Clock::time_point due, Clock::time_point now,
                                     Clock::duration period);

    // Whether a frame presented at `now` must wait for its deadline: always, unless the driver
    // paces and its presents have not yet come back too fast for long enough.
    bool paces(Clock::time_point now);

    // Sleeps, after a frame has been presented, until the next one is due.
    void wait();
    // Sleeps, after a frame that was not presented (it was the one already shown), until the
    // next one is due, whoever paces presented frames: no present waited for the display.
    void waitUnpresented();
    // When the frame after one left unpresented at `now` may start: as nextDue, except that a
    // count started afresh waits a whole period, so a still screen never runs unpaced.
    static Clock::time_point nextUnpresentedDue(Clock::time_point due, Clock::time_point now,
                                                Clock::duration period);

    Clock::duration period() const { return period_; }

private:
    Clock::duration period_;
    bool engaged_;
    Clock::time_point lastPresent_{};
    int fastPresents_ = 0;
    Clock::time_point due_{};
};

}  // namespace engine
