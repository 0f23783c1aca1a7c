#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "platform/core/BlockRecycler.h"

namespace {

using engine::BlockRecycler;

struct SizeClass {
    std::size_t smallest, largest;  // the sizes that share one list
};

// Classes are 16·k - 8 bytes, the room of a 16·k-byte heap block beside its header; the first
// holds 24.
constexpr SizeClass kClasses[] = {{1, 24},    {25, 40},   {57, 72},
                                  {169, 184}, {185, 200}, {2041, 2048}};

}  // namespace

TEST(BlockRecycler, AGivenBackBlockServesEverySizeOfItsClassAndNoOther) {
    for (const SizeClass& c : kClasses) {
        SCOPED_TRACE(c.smallest);
        void* block = BlockRecycler::take(c.smallest);
        BlockRecycler::give(block, c.smallest);
        void* bigger = BlockRecycler::take(c.largest + 1);
        EXPECT_NE(bigger, block) << "a size past the class takes a block of its own";
        void* again = BlockRecycler::take(c.largest);
        EXPECT_EQ(again, block);
        // A block made for the smallest size holds the largest one whole.
        std::memset(again, 0x5a, c.largest);
        BlockRecycler::give(again, c.largest);
        EXPECT_EQ(BlockRecycler::take(c.smallest), block) << "and comes back for the smallest";
        BlockRecycler::give(block, c.smallest);
        BlockRecycler::give(bigger, c.largest + 1);
    }
}

TEST(BlockRecycler, SizesPastTheLargestClassGoToTheHeap) {
    const std::size_t before = BlockRecycler::spareCount();
    void* block = BlockRecycler::take(4096);
    std::memset(block, 0x5a, 4096);
    BlockRecycler::give(block, 4096);
    EXPECT_EQ(BlockRecycler::spareCount(), before);
}
