#include "platform/core/BlockRecycler.h"

#include <algorithm>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_RECYCLER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_RECYCLER_ASAN 1
#endif
#ifdef ENGINE_RECYCLER_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace engine {

namespace {

// A spare block stays poisoned past its link, so that the address sanitiser still reports a
// use of an object after it was freed.
void poisonSpare([[maybe_unused]] void* block, [[maybe_unused]] std::size_t size) {
#ifdef ENGINE_RECYCLER_ASAN
    ASAN_POISON_MEMORY_REGION(static_cast<char*>(block) + sizeof(void*), size - sizeof(void*));
#endif
}

void unpoison([[maybe_unused]] void* block, [[maybe_unused]] std::size_t size) {
#ifdef ENGINE_RECYCLER_ASAN
    ASAN_UNPOISON_MEMORY_REGION(block, size);
#endif
}

std::size_t spareTotal = 0;
bool keeping = true;

// A heap block of 16·k bytes with its 8-byte header in front hands out 16·k - 8 of them, so the
// classes are those sizes: a block made new for a class takes the same room on the heap as one
// of the size asked for. Rounded to 16·k instead, a 184-byte object would take a 208-byte block
// where 192 hold it, and a scene of them would spread over more cache lines.
constexpr std::size_t kHeader = 8;

std::size_t classSize(std::size_t size) {
    const std::size_t block = std::max<std::size_t>((size + kHeader + 15) / 16 * 16, 32);
    return block - kHeader;
}

// The list of a class: 24 bytes is the first.
std::size_t classOf(std::size_t rounded) {
    return (rounded + kHeader) / 16 - 2;
}

}  // namespace

std::array<BlockRecycler::Spare*, BlockRecycler::kLargest / BlockRecycler::kGrain>&
BlockRecycler::spares() {
    // Never destroyed, so objects freed at exit still find their lists; the blocks they keep go
    // back with the process.
    static auto* lists = new std::array<Spare*, kLargest / kGrain>{};
    return *lists;
}

void* BlockRecycler::take(std::size_t size) {
    if (size == 0 || size > kLargest) return ::operator new(size);
    const std::size_t rounded = classSize(size);
    Spare*& head = spares()[classOf(rounded)];
    if (!head) return ::operator new(rounded);
    Spare* block = head;
    head = block->next;
    --spareTotal;
    unpoison(block, rounded);
    return block;
}

void BlockRecycler::give(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (size == 0 || size > kLargest || !keeping) {
        ::operator delete(block);
        return;
    }
    const std::size_t rounded = classSize(size);
    Spare*& head = spares()[classOf(rounded)];
    auto* spare = ::new (block) Spare{head};
    head = spare;
    ++spareTotal;
    poisonSpare(block, rounded);
}

void BlockRecycler::setKeeping(bool keep) {
    keeping = keep;
    if (keep) return;
    auto& lists = spares();
    for (std::size_t i = 0; i < lists.size(); ++i) {
        while (Spare* block = lists[i]) {
            lists[i] = block->next;
            --spareTotal;
            unpoison(block, (i + 2) * kGrain - kHeader);
            ::operator delete(block);
        }
    }
}

std::size_t BlockRecycler::spareCount() {
    return spareTotal;
}

}  // namespace engine
