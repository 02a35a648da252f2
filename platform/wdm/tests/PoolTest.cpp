/*
 * Checks the pool model's accounting by tag, its fill pattern, its forced failures and the misuse
 * that ends the process. The tests share one pool and its counters, so they free the blocks they
 * take and look at their own two tags rather than at the pool as a whole. Forced failures are
 * shared state as well and are switched off before the results are examined.
 */
#include "platform/wdm/Pool.h"

#include "platform/wdm/Irql.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Tags of these tests only, so blocks other code holds never count.
constexpr ULONG kTagA = 0x41747354; // "TstA"
constexpr ULONG kTagB = 0x42747354; // "TstB"

TEST(Pool, ReportsTheBlocksStillAllocatedPerTag)
{
    void* a1 = ExAllocatePoolWithTag(NonPagedPool, 100, kTagA);
    void* a2 = ExAllocatePoolWithTag(NonPagedPool, 200, kTagA);
    void* b = ExAllocatePoolWithTag(PagedPool, 7, kTagB);
    ASSERT_TRUE(a1 && a2 && b);

    // The byte count is the sum of the sizes asked for, 100 + 200 = 300, with no rounding or
    // header included.
    EXPECT_EQ(wdm::PoolUsage(kTagA), (wdm::PoolTagUsage{kTagA, 2, 300}));
    EXPECT_EQ(wdm::PoolUsage(kTagB), (wdm::PoolTagUsage{kTagB, 1, 7}));
    EXPECT_EQ(wdm::FormatPoolLeakReport({wdm::PoolUsage(kTagA), wdm::PoolUsage(kTagB)}),
        "TstA: 2 blocks, 300 bytes\nTstB: 1 block, 7 bytes\n");

    ExFreePoolWithTag(a1, kTagA);
    EXPECT_EQ(wdm::PoolUsage(kTagA), (wdm::PoolTagUsage{kTagA, 1, 200}));
    ExFreePoolWithTag(a2, kTagA);
    ExFreePoolWithTag(b, kTagB);
    EXPECT_EQ(wdm::PoolUsage(kTagA).blocks, 0u);
    EXPECT_EQ(wdm::PoolUsage(kTagB).blocks, 0u);
    // The report spans the whole pool, so the loop looks for the absence of kTagA instead of
    // expecting an empty list.
    for (const wdm::PoolTagUsage& usage : wdm::PoolLeakReport())
        EXPECT_NE(usage.tag, kTagA);
}

TEST(Pool, TagTextIsTheTagsBytesInMemoryOrder)
{
    EXPECT_EQ(wdm::PoolTagText(0x206D6457), "Wdm ");
    // The lowest byte comes first: 0x57 'W', 0x64 'd', then 0x01 and 0x00, which have no printable
    // form and come out as dots.
    EXPECT_EQ(wdm::PoolTagText(0x00016457), "Wd..");
}

TEST(Pool, BlocksAreAlignedAndNotZeroed)
{
    // Size 0 must still give a block that can be freed, and 17 is not a multiple of the 16-byte
    // alignment.
    for (SIZE_T size : {SIZE_T(0), SIZE_T(1), SIZE_T(17), SIZE_T(4096)}) {
        auto* block = static_cast<unsigned char*>(ExAllocatePoolWithTag(NonPagedPool, size, kTagA));
        ASSERT_NE(block, nullptr) << size;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u) << size;
        for (SIZE_T i = 0; i < size; ++i)
            ASSERT_EQ(block[i], 0xA5) << size;
        // Wipes the fill, so a later block that reuses this memory passes only if the pool writes
        // the pattern again.
        std::memset(block, 0, size);
        ExFreePoolWithTag(block, kTagA);
    }
}

TEST(Pool, ExhaustionFailsTheAllocationsAskedForThenRecovers)
{
    // Lets two allocations through, fails the next two, then succeeds again: of the five below,
    // indexes 2 and 3 come back null.
    wdm::FailPoolAllocations(2, 2);
    void* blocks[5];
    for (void*& block : blocks)
        block = ExAllocatePoolWithTag(NonPagedPool, 8, kTagA);
    wdm::FailPoolAllocations(0, 0);

    EXPECT_NE(blocks[0], nullptr);
    EXPECT_NE(blocks[1], nullptr);
    EXPECT_EQ(blocks[2], nullptr);
    EXPECT_EQ(blocks[3], nullptr);
    EXPECT_NE(blocks[4], nullptr);
    EXPECT_EQ(wdm::PoolUsage(kTagA).blocks, 3u);
    for (void* block : blocks) {
        if (block)
            ExFreePoolWithTag(block, kTagA);
    }
}

using PoolDeathTest = ::testing::Test;

TEST_F(PoolDeathTest, BadFreesAndWrongLevelsStopTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            void* block = ExAllocatePoolWithTag(NonPagedPool, 8, kTagA);
            ExFreePoolWithTag(block, kTagB);
        },
        "a tag other than the block's");
    // The tag matches in both calls, so it is the second free that stops the process.
    EXPECT_DEATH(
        {
            void* block = ExAllocatePoolWithTag(NonPagedPool, 8, kTagA);
            ExFreePoolWithTag(block, kTagA);
            ExFreePoolWithTag(block, kTagA);
        },
        "a block the pool does not hold");
    EXPECT_DEATH(
        {
            wdm::DispatchLevelScope dispatch;
            ExAllocatePoolWithTag(PagedPool, 8, kTagA);
        },
        "IRQL_NOT_LESS_OR_EQUAL in ExAllocatePoolWithTag");
    // Non-paged pool is fine at DISPATCH_LEVEL.
    wdm::DispatchLevelScope dispatch;
    // The scope lasts to the end of the test, so the free below runs at DISPATCH_LEVEL too.
    void* block = ExAllocatePoolWithTag(NonPagedPool, 8, kTagA);
    ASSERT_NE(block, nullptr);
    ExFreePoolWithTag(block, kTagA);
}

} // namespace
