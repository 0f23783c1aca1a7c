#pragma once

#include <utility>
#include <vector>

namespace engine {

// Vectors lent out and given back, so that a walk that runs every frame (or on every death)
// reuses the capacity the last one grew instead of allocating afresh. A walk may start again
// from inside one of its own hooks: each lease is a vector of its own, taken from the spares or
// made new when every spare is out.
template <class T>
class ScratchBuffers {
public:
    class Lease {
    public:
        explicit Lease(ScratchBuffers& owner) : owner_(owner) {
            if (!owner_.spares_.empty()) {
                items_ = std::move(owner_.spares_.back());
                owner_.spares_.pop_back();
            }
        }
        ~Lease() {
            items_.clear();
            owner_.spares_.push_back(std::move(items_));
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        std::vector<T>& operator*() { return items_; }
        std::vector<T>* operator->() { return &items_; }

    private:
        ScratchBuffers& owner_;
        std::vector<T> items_;
    };

    Lease take() { return Lease(*this); }

private:
    std::vector<std::vector<T>> spares_;
};

// A stable sort in place, for the short, nearly sorted lists sorted every frame (cameras, screen
// layers): std::stable_sort takes a buffer from the heap each time.
template <class It, class Less>
void insertionSort(It first, It last, Less less) {
    if (first == last) return;
    for (It i = first + 1; i != last; ++i) {
        auto value = std::move(*i);
        It j = i;
        for (; j != first && less(value, *(j - 1)); --j)
            *j = std::move(*(j - 1));
        *j = std::move(value);
    }
}

}  // namespace engine
