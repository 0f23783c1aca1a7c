#include "platform/time/Sequence.h"

#include <cstdlib>
#include <exception>
#include <string>

#include "platform/log/Warn.h"
#include "platform/time/Clock.h"

namespace engine {

namespace {
const Clock* gClock = nullptr;
const Clock& fallbackClock() {
    static const Clock clock;
    return clock;
}
// Tolerance on timed waits, so that 360 frames of 1/120 s make three seconds despite rounding.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

const Clock& sequenceClock() {
    return gClock ? *gClock : fallbackClock();
}
void setSequenceClock(const Clock* clock) {
    gClock = clock;
}

void Sequence::promise_type::unhandled_exception() {
    // A sequence is game logic; an exception escaping it is a programming error.
    try {
        throw;
    } catch (const std::exception& e) {
        warn("Sequence", std::string("a timed sequence threw: ") + e.what());
    } catch (...) {
        warn("Sequence", "a timed sequence threw");
    }
    std::abort();
}

Sequence& Sequence::operator=(Sequence&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Sequence::~Sequence() {
    if (handle_) handle_.destroy();
}

void Sequence::start(const Clock& clock) {
    if (!handle_ || handle_.done()) return;
    handle_.promise().issuedFrame = clock.frameCount();
    handle_.resume();
}

bool Sequence::step(const Clock& clock) {
    if (!handle_ || handle_.done()) return true;
    auto& p = handle_.promise();
    if (p.wait != Wait::Child && clock.frameCount() <= p.issuedFrame) return false;
    switch (p.wait) {
        case Wait::None:
        case Wait::Frame:
            break;
        case Wait::GameTime:
            if (clock.time() + kTimeEpsilon < p.until) return false;
            break;
        case Wait::RealTime:
            if (clock.realTime() + kTimeEpsilon < p.until) return false;
            break;
        case Wait::Condition:
            if (p.condition && !p.condition()) return false;
            break;
        case Wait::Child:
            if (!p.child->step(clock)) return false;
            p.child.reset();
            break;
    }
    p.wait = Wait::None;
    p.condition = nullptr;
    handle_.resume();
    return handle_.done();
}

namespace detail {

void WaitAwaiter::await_suspend(Sequence::Handle h) {
    auto& p = h.promise();
    const Clock& clock = sequenceClock();
    p.wait = wait;
    p.issuedFrame = clock.frameCount();
    p.until =
        wait == Sequence::Wait::RealTime ? clock.realTime() + seconds : clock.time() + seconds;
    p.condition = std::move(condition);
}

bool ChildAwaiter::await_suspend(Sequence::Handle h) {
    // The child's first step runs now, inside the parent's step, like any sequence's first step;
    // a child that finishes there does not hold up its parent.
    child->start(sequenceClock());
    if (child->done()) return false;
    auto& p = h.promise();
    p.wait = Sequence::Wait::Child;
    p.child = std::move(child);
    return true;
}

}  // namespace detail
}  // namespace engine
