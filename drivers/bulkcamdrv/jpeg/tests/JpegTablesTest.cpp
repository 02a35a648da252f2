// The loaders of the built-in tables.
#include "drivers/bulkcamdrv/jpeg/JpegTables.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// One segment can hold several tables back to back: the default one fills tables 0 and 1 in a
// single call and must leave table 2 unloaded.
TEST(JpegTablesTest, DefaultPairIsStoredInNaturalOrder)
{
    std::vector<JpegQuantTable> tables(kJpegTables);
    ASSERT_TRUE(JpegLoadQuantSegment(
        tables.data(), kJpegDefaultQuantSegment, kJpegDefaultQuantSegmentSize, QuantZeros::TakePrevious));
    ASSERT_TRUE(tables[0].loaded);
    ASSERT_TRUE(tables[1].loaded);
    EXPECT_FALSE(tables[2].loaded);
    // zigzag 0, 1, 2, 3 are natural 0, 1, 8, 16
    EXPECT_EQ(tables[0].entries[0], 8);
    EXPECT_EQ(tables[0].entries[1], 5);
    EXPECT_EQ(tables[0].entries[8], 6);
    EXPECT_EQ(tables[0].entries[16], 7);
    EXPECT_EQ(tables[0].entries[63], 49);
    EXPECT_EQ(tables[1].entries[0], 12);
    EXPECT_EQ(tables[1].entries[63], 74);
}

TEST(JpegTablesTest, ZeroEntryTakesThePreviousOneInZigzagOrder)
{
    // Table 3 of 16-bit entries: 0 first, then 300, 0, 0, 7, then zeros to the end.
    std::vector<uint8_t> segment = {0x13};
    // Listed in zigzag order, high byte first. Zigzag 0 has no predecessor and becomes 16. Zigzag
    // 1 is 300, and the zeros at zigzag 2 and 3 (natural 8 and 16) repeat it. Zigzag 4 (natural 9)
    // is 7, which then runs through to entry 63.
    const uint16_t entries[] = {0, 300, 0, 0, 7};
    for (int k = 0; k < 64; ++k) {
        const uint16_t entry = k < 5 ? entries[k] : 0;
        segment.push_back(uint8_t(entry >> 8));
        segment.push_back(uint8_t(entry));
    }
    std::vector<JpegQuantTable> tables(kJpegTables);
    ASSERT_TRUE(
        JpegLoadQuantSegment(tables.data(), segment.data(), segment.size(), QuantZeros::TakePrevious));
    const JpegQuantTable& table = tables[3];
    EXPECT_EQ(table.entries[0], 16);
    EXPECT_EQ(table.entries[1], 300);
    EXPECT_EQ(table.entries[8], 300);
    EXPECT_EQ(table.entries[16], 300);
    EXPECT_EQ(table.entries[9], 7);
    EXPECT_EQ(table.entries[63], 7);

    // The same bytes with Kept: zeros are stored as zeros, so the substitution depends on the mode
    // alone.
    std::vector<JpegQuantTable> kept(kJpegTables);
    ASSERT_TRUE(JpegLoadQuantSegment(kept.data(), segment.data(), segment.size(), QuantZeros::Kept));
    EXPECT_EQ(kept[3].entries[0], 0);
    EXPECT_EQ(kept[3].entries[8], 0);
}

TEST(JpegTablesTest, PrecisionAboveOneEndsTheSegmentAndACutTableFails)
{
    // 65 bytes are one whole 8-bit table: the precision and number byte, then 64 entries.
    std::vector<uint8_t> segment(kJpegDefaultQuantSegment, kJpegDefaultQuantSegment + 65);
    segment.push_back(0x22); // precision 2, table 2: not read
    segment.resize(segment.size() + 64, 1);
    std::vector<JpegQuantTable> tables(kJpegTables);
    // The unreadable second table ends the walk without an error, and what was loaded before it
    // stays.
    EXPECT_TRUE(JpegLoadQuantSegment(tables.data(), segment.data(), segment.size(), QuantZeros::Kept));
    EXPECT_TRUE(tables[0].loaded);
    EXPECT_FALSE(tables[2].loaded);

    std::vector<JpegQuantTable> cut(kJpegTables);
    // One byte short of the first table: a table that starts but doesn't finish is an error,
    // unlike an unknown precision.
    EXPECT_FALSE(JpegLoadQuantSegment(cut.data(), kJpegDefaultQuantSegment, 64, QuantZeros::Kept));
}

TEST(JpegTablesTest, StandardHuffmanTablesDeriveTheirCodes)
{
    std::vector<JpegHuffmanTable> dc(kJpegTables);
    std::vector<JpegHuffmanTable> ac(kJpegTables);
    ASSERT_TRUE(JpegLoadHuffmanSegment(
        dc.data(), ac.data(), kJpegDefaultHuffmanSegment, kJpegDefaultHuffmanSegmentSize));
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(dc[i].loaded);
        EXPECT_TRUE(ac[i].loaded);
    }
    // Twelve DC categories, 0 to 11. The 162 AC symbols are 16 runs times 10 sizes, plus end of
    // block and the run of 16 zeros.
    EXPECT_EQ(dc[0].valueCount, 12);
    EXPECT_EQ(ac[0].valueCount, 162);
    // Luminance DC: 00 is category 0, 111111110 (9 bits) category 11, nothing has 1 bit.
    EXPECT_EQ(dc[0].lookup[0], 2 << 8 | 0);
    // The lookup is indexed by the next 9 bits and holds the code length in the high byte and the
    // value in the low one. A shorter code fills each index it is a prefix of.
    EXPECT_EQ(dc[0].lookup[0x1FE], 9 << 8 | 11);
    // Nine ones begin no code, and a length of 0 marks that.
    EXPECT_EQ(dc[0].lookup[0x1FF], 0);
    EXPECT_EQ(dc[0].maxcode[1], -1);
    // Luminance AC: 1010 is the end of block; the longest codes have 16 bits and end at FFFE.
    EXPECT_EQ(ac[0].lookup[0b1010 << 5], 4 << 8 | 0x00);
    EXPECT_EQ(ac[0].maxcode[16], 0xFFFE);
}

} // namespace
