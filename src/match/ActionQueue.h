#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The player's queued strike requests (-1 to the right, +1 to the left), oldest first, in a
// ring of fixed size: a queue that takes a request per dash must not go to the heap, as a
// deque does each time its end crosses into a new block.
class ActionQueue {
public:
    static constexpr std::size_t kCapacity = 64;

    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    void clear() { size_ = 0; }
    // A full queue keeps what it has.
    void push_back(std::int32_t request) {
        if (size_ == kCapacity) return;
        items_[(first_ + size_) % kCapacity] = request;
        ++size_;
    }
    std::int32_t front() const { return items_[first_]; }
    void pop_front() {
        if (size_ == 0) return;
        first_ = (first_ + 1) % kCapacity;
        --size_;
    }
    std::int32_t operator[](std::size_t i) const { return items_[(first_ + i) % kCapacity]; }

private:
    std::array<std::int32_t, kCapacity> items_{};
    std::size_t first_ = 0;
    std::size_t size_ = 0;
};
