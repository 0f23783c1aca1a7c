#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

namespace detail {
// The part of every signal that a subscription ends itself through, whatever the signal's
// arguments.
class SignalSlots {
public:
    virtual ~SignalSlots() = default;
    virtual void remove(std::uint64_t id) = 0;
};
}  // namespace detail

// One subscriber's hold on a signal. The subscriber keeps it as a member, so that the
// subscription lasts exactly as long as the subscriber's object: when the holder goes, the
// handler is never called again. Outliving its signal is harmless. Move-only.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::SignalSlots> slots, std::uint64_t id)
        : slots_(std::move(slots)), id_(id) {}
    Subscription(Subscription&& other) noexcept
        : slots_(std::move(other.slots_)), id_(std::exchange(other.id_, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            end();
            slots_ = std::move(other.slots_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { end(); }

    // Ends the subscription now; nothing once it has ended.
    void end() {
        if (const std::shared_ptr<detail::SignalSlots> slots = slots_.lock()) slots->remove(id_);
        slots_.reset();
        id_ = 0;
    }
    bool active() const { return id_ != 0 && !slots_.expired(); }

private:
    std::weak_ptr<detail::SignalSlots> slots_;
    std::uint64_t id_ = 0;
};

// A typed event that a lower part of the program raises and a higher part subscribes to, so
// that a call goes up without the lower part knowing who answers. The raiser declares it; each
// subscriber connects a handler and keeps the Subscription. A handler may take a reference
// argument and fill it in: that is how a lower part asks a question that only a higher part can
// answer (left as it was when nobody answers).
//
// Handlers run in the order they were connected. A handler may raise, connect or end
// subscriptions: one connected during a raise is first called by the next raise, one ended
// during a raise is not called again, even in that raise. One thread; nothing locks.
template <class... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;

    Signal() = default;
    // Subscriptions name the signal they were made on.
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    Subscription connect(Handler handler) {
        const std::uint64_t id = slots_->nextId++;
        slots_->slots.push_back({id, std::move(handler)});
        return Subscription(slots_, id);
    }
    // `subscriber.*member(args...)` on every raise: `subscriber` holds the Subscription.
    template <class T>
    Subscription connect(T& subscriber, void (T::*member)(Args...)) {
        return connect([&subscriber, member](Args... args) {
            (subscriber.*member)(std::forward<Args>(args)...);
        });
    }

    void raise(Args... args) const {
        // A handler may end the last subscription of a subscriber that owns this very signal.
        const std::shared_ptr<Slots> slots = slots_;
        ++slots->raising;
        const std::size_t count = slots->slots.size();
        for (std::size_t i = 0; i < count; ++i) {
            // A deque keeps its elements in place while handlers connect more.
            const Handler& handler = slots->slots[i].handler;
            if (handler) handler(args...);
        }
        if (--slots->raising == 0) slots->sweep();
    }

    bool empty() const {
        for (const Slot& slot : slots_->slots)
            if (slot.handler) return false;
        return true;
    }

private:
    struct Slot {
        std::uint64_t id;
        Handler handler;  // empty once ended during a raise
    };
    struct Slots final : detail::SignalSlots {
        std::deque<Slot> slots;
        std::uint64_t nextId = 1;
        int raising = 0;
        bool holes = false;

        void remove(std::uint64_t id) override {
            for (Slot& slot : slots) {
                if (slot.id != id) continue;
                slot.handler = nullptr;
                holes = true;
            }
            if (raising == 0) sweep();
        }
        void sweep() {
            if (!holes) return;
            std::erase_if(slots, [](const Slot& slot) { return !slot.handler; });
            holes = false;
        }
    };

    std::shared_ptr<Slots> slots_ = std::make_shared<Slots>();
};

}  // namespace engine
