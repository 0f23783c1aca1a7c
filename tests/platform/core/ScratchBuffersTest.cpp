/*
 * Tests the insertion sort and the pool of reusable vectors. The sort is compared with
 * std::stable_sort on small lists. The pool is tested by holding two leases at once, letting both
 * end, and taking two again to see that the storage returns emptied but not freed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/ScratchBuffers.h"

TEST(InsertionSort, SortsByKeyAndKeepsTheOrderOfEqualKeys) {
    using Item = std::pair<int, char>;  // key, then the original order
    const std::vector<std::vector<Item>> cases = {
        {},
        {{1, 'a'}},
        {{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}, {0, 'e'}},
        {{3, 'a'}, {2, 'b'}, {1, 'c'}},
        {{1, 'a'}, {1, 'b'}, {1, 'c'}},
    };
    // Taken by value, because the sort works in place on the copy.
    for (std::vector<Item> items : cases) {
        std::vector<Item> expected = items;
        std::stable_sort(expected.begin(), expected.end(),
                         [](const Item& a, const Item& b) { return a.first < b.first; });
        engine::insertionSort(items.begin(), items.end(),
                              [](const Item& a, const Item& b) { return a.first < b.first; });
        // Pairs compare the letter too, so a swap among equal keys fails: the third case must
        // become e, b, d, a, c.
        EXPECT_EQ(items, expected);
    }
}

TEST(ScratchBuffers, ANestedLeaseGetsAVectorOfItsOwnAndAGivenBackOneKeepsItsRoom) {
    engine::ScratchBuffers<int> buffers;
    const int* outerData = nullptr;
    {
        // The lease gives its vector back at the end of this block.
        auto outer = buffers.take();
        outer->assign(100, 1);
        outerData = outer->data();
        auto inner = buffers.take();
        inner->push_back(2);
        EXPECT_EQ(outer->size(), 100u) << "the inner walk leaves the outer one's list alone";
    }
    // Two leases are taken because the order in which returned vectors are lent again is not
    // fixed; one of them must have the old storage.
    auto again = buffers.take();
    auto second = buffers.take();
    EXPECT_TRUE(again->empty() && second->empty()) << "lent out empty";
    EXPECT_TRUE(again->data() == outerData || second->data() == outerData)
        << "the grown vector came back with its room";
}
