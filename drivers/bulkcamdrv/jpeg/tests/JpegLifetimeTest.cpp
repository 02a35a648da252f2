// The decoder's memory: all of it from the pool under the decoder's tag, all of it given back,
// also when the pool runs out half-way through creation.
#include "drivers/bulkcamdrv/jpeg/JpegDecoder.h"
#include "drivers/bulkcamdrv/jpeg/JpegPool.h"
#include "platform/wdm/Pool.h"

#include <gtest/gtest.h>

namespace {

TEST(JpegLifetimeTest, DecoderTakesItsBlocksFromThePoolAndGivesThemBack)
{
    ASSERT_EQ(wdm::PoolUsage(kJpegPoolTag).blocks, 0u);
    JpegDecoder* decoder = JpegDecoderCreate();
    ASSERT_NE(decoder, nullptr);
    EXPECT_GT(wdm::PoolUsage(kJpegPoolTag).blocks, 0u);
    // Pool blocks come filled with a pattern; the decoder starts zeroed.
    EXPECT_FALSE(decoder->quantTables[0].loaded);
    EXPECT_FALSE(decoder->acTables[15].loaded);
    JpegLoadDefaultQuantTables(decoder);
    JpegLoadDefaultHuffmanTables(decoder);
    JpegDecoderDestroy(decoder);
    EXPECT_EQ(wdm::PoolUsage(kJpegPoolTag).blocks, 0u);
}

TEST(JpegLifetimeTest, ExhaustedPoolFailsCreationWithoutLeaking)
{
    for (size_t successes = 0; successes < 4; ++successes) {
        wdm::FailPoolAllocations(successes, 1);
        EXPECT_EQ(JpegDecoderCreate(), nullptr) << successes;
        wdm::FailPoolAllocations(0, 0);
        EXPECT_EQ(wdm::PoolUsage(kJpegPoolTag).blocks, 0u) << successes;
    }
}

} // namespace
