/*
 * Works out when the next frame may start and sleeps the calling thread until then. Presented
 * frames go through wait(), which asks paces() first, and unpresented ones through
 * waitUnpresented(). Whenever either sleeps, it advances the same due time, so the two kinds can
 * alternate without losing the beat.
 */
#include "platform/engine/FramePacer.h"

#include <thread>

namespace engine {

namespace {
constexpr int kUnknownRate = 60;
// Half a second of presents at well above the display's rate: no display paces like that, while
// a frame or two may come back early from any driver.
constexpr int kFastPresentsToTakeOver = 30;
}  // namespace

FramePacer::FramePacer(int hertz, bool driverPaces)
    : period_(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
          1.0 / static_cast<double>(hertz > 0 ? hertz : kUnknownRate)))),
      engaged_(!driverPaces) {}

FramePacer::Clock::time_point FramePacer::nextDue(Clock::time_point due, Clock::time_point now,
                                                  Clock::duration period) {
    if (due == Clock::time_point{}) return now;
    const Clock::time_point next = due + period;
    // With a 16 ms period and a deadline of 100, a frame ending at 120 gets 116, already past, so
    // the sleep returns at once and the beat holds; one ending at 140 gets 140.
    return now - next > period ? now : next;
}

bool FramePacer::paces(Clock::time_point now) {
    if (engaged_) return true;
    // At 60 Hz a present counts as fast within 12.5 ms of the last; one slower gap starts the
    // count over.
    const bool fast = lastPresent_ != Clock::time_point{} && now - lastPresent_ < period_ * 3 / 4;
    fastPresents_ = fast ? fastPresents_ + 1 : 0;
    lastPresent_ = now;
    engaged_ = fastPresents_ >= kFastPresentsToTakeOver;
    return engaged_;
}

FramePacer::Clock::time_point FramePacer::nextUnpresentedDue(Clock::time_point due,
                                                             Clock::time_point now,
                                                             Clock::duration period) {
    const Clock::time_point next = nextDue(due, now, period);
    return next > now ? next : now + period;
}

void FramePacer::waitUnpresented() {
    const Clock::time_point now = Clock::now();
    due_ = nextUnpresentedDue(due_, now, period_);
    std::this_thread::sleep_until(due_);
}

void FramePacer::wait() {
    const Clock::time_point now = Clock::now();
    if (!paces(now)) return;
    due_ = nextDue(due_, now, period_);
    std::this_thread::sleep_until(due_);
}

}  // namespace engine
