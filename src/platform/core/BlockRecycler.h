#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace engine {

// The heap blocks of scene objects and components, kept when they are freed and handed out
// again to the next one of the same size. A fight makes and ends the same enemies wave after
// wave: their objects come back from these lists instead of the heap, and the C++ constructor
// still runs on each, so a reused block holds exactly what a new one would. One thread uses it,
// as it does the handle table; nothing locks. Blocks above the largest class go to the heap.
class BlockRecycler {
public:
    static void* take(std::size_t size);
    static void give(void* block, std::size_t size) noexcept;
    // Blocks waiting to be handed out again, over every size (tests).
    static std::size_t spareCount();
    // Whether freed blocks are kept (the default). Turned off, the spares go back to the heap
    // and every block comes from it, as plain new and delete would: tests compare the two.
    static void setKeeping(bool keep);

private:
    static constexpr std::size_t kGrain = 16;
    static constexpr std::size_t kLargest = 2048;
    struct Spare {
        Spare* next;
    };
    static std::array<Spare*, kLargest / kGrain>& spares();
};

// A standard allocator over the recycler, for the lists that come and go with their objects.
template <class T>
struct RecyclingAllocator {
    using value_type = T;
    RecyclingAllocator() = default;
    template <class U>
    RecyclingAllocator(const RecyclingAllocator<U>&) noexcept {}  // NOLINT: allocators convert
    T* allocate(std::size_t n) { return static_cast<T*>(BlockRecycler::take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { BlockRecycler::give(p, n * sizeof(T)); }
    friend bool operator==(RecyclingAllocator, RecyclingAllocator) { return true; }
};

template <class T>
using RecycledVector = std::vector<T, RecyclingAllocator<T>>;

}  // namespace engine
