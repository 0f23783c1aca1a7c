#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "platform/time/Coroutine.h"

namespace engine {

class Clock;

// A timed sequence: a coroutine that steps once per frame or after a wait. Write it as a function
// returning Sequence and hand it to Component::startSequence, which runs its first step at once;
// the engine resumes it during the frame's sequence phase when its wait is over.
//
//   Sequence Spawner::spawnLine() {
//       for (int i = 0; i < count; ++i) { makeOne(); co_await nextFrame(); }
//   }
//
// Every wait lasts at least until the next frame, however short it is.
class Sequence {
public:
    enum class Wait : std::uint8_t { None, Frame, GameTime, RealTime, Condition, Child };

    struct promise_type {
        Wait wait = Wait::None;
        std::uint64_t issuedFrame = 0;
        double until = 0;
        std::function<bool()> condition;
        std::unique_ptr<Sequence> child;

        Sequence get_return_object() {
            return Sequence(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Sequence() = default;
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }

    // Runs the next step if its wait is over. The clock tells the frame and the time.
    // Returns true once the sequence has finished.
    bool step(const Clock& clock);
    // Runs the first step unconditionally.
    void start(const Clock& clock);

    // A child sequence awaited by `co_await std::move(child)` (or `co_await makeChild()`).
    auto operator co_await() &&;

private:
    explicit Sequence(Handle h) : handle_(h) {}
    Handle handle_{};
};

// The clock the running sequences read; set by whoever steps them.
const Clock& sequenceClock();
void setSequenceClock(const Clock* clock);

namespace detail {
struct WaitAwaiter {
    Sequence::Wait wait;
    double seconds = 0;
    std::function<bool()> condition;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h);
    void await_resume() const noexcept {}
};

struct ChildAwaiter {
    std::unique_ptr<Sequence> child;
    bool await_ready() const noexcept { return !child || !child->valid(); }
    bool await_suspend(Sequence::Handle h);
    void await_resume() const noexcept {}
};
}  // namespace detail

inline auto Sequence::operator co_await() && {
    return detail::ChildAwaiter{std::make_unique<Sequence>(std::move(*this))};
}

// Waits until the next frame's sequence phase.
inline detail::WaitAwaiter nextFrame() {
    return {Sequence::Wait::Frame, 0, {}};
}
// Waits `s` seconds of game time (stretched by the time scale).
inline detail::WaitAwaiter seconds(double s) {
    return {Sequence::Wait::GameTime, s, {}};
}
// Waits `s` seconds of real time (screens that must move while the game is paused).
inline detail::WaitAwaiter realSeconds(double s) {
    return {Sequence::Wait::RealTime, s, {}};
}
// Waits until `condition` holds, checked once per frame from the next frame on.
inline detail::WaitAwaiter until(std::function<bool()> condition) {
    return {Sequence::Wait::Condition, 0, std::move(condition)};
}

}  // namespace engine
