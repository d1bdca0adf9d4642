#include <gtest/gtest.h>

#include <cstddef>

#include "platform/core/BlockFreeList.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

TEST(BlockFreeList, HandsBackTheLastBlockFirstAndCountsWhatWaits) {
    alignas(16) unsigned char a[64], b[64];
    eng::BlockFreeList list;
    EXPECT_EQ(list.pop(64), nullptr);
    list.push(a, sizeof a);
    list.push(b, sizeof b);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(list.pop(64), b);
    EXPECT_EQ(list.pop(64), a);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.pop(64), nullptr);
}

// Both pools rely on this: a block handed back is as untouchable as a freed one until it goes out again.
TEST(BlockFreeList, AWaitingBlockIsOutOfBoundsToTheAddressSanitizer) {
#if defined(__SANITIZE_ADDRESS__)
    alignas(16) unsigned char block[96];
    eng::BlockFreeList list;
    list.push(block, sizeof block);
    EXPECT_TRUE(__asan_address_is_poisoned(block));
    EXPECT_TRUE(__asan_address_is_poisoned(block + sizeof block - 1));
    EXPECT_EQ(list.pop(sizeof block), block);
    EXPECT_EQ(__asan_region_is_poisoned(block, sizeof block), nullptr);
#else
    GTEST_SKIP() << "needs the address sanitizer";
#endif
}

} // namespace
