/*
 * Checks the fixed-order integer reads, writes and appends against one table of byte patterns.
 * Each row holds eight bytes and the values that their first two, four and eight bytes stand for
 * in both orders. The reads must turn bytes into those values, and the writes and appends must
 * turn the values back into the same bytes. A few checks run at compile time, so a function that
 * loses constexpr breaks the build.
 */
#include "platform/base/ByteOrder.h"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Bytes8 = std::array<uint8_t, 8>;

struct Case {
    Bytes8 bytes;
    uint16_t le16, be16;
    uint32_t le32, be32;
    uint64_t le64, be64;
};

// The rows cover zeros, distinct bytes that expose a wrong order, and set high bits that expose
// sign extension. In the last row FE DC BA 98 reads as 0x98BADCFE little-endian and 0xFEDCBA98
// big-endian.
constexpr Case kCases[] = {
    {{0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, 0, 0, 0, 0},
    {{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}, 0x0201, 0x0102, 0x04030201, 0x01020304,
        0x0807060504030201, 0x0102030405060708},
    {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFF, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
        0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF},
    {{0x80, 0, 0, 0, 0, 0, 0, 0x7F}, 0x0080, 0x8000, 0x00000080, 0x80000000, 0x7F00000000000080,
        0x800000000000007F},
    {{0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10}, 0xDCFE, 0xFEDC, 0x98BADCFE, 0xFEDCBA98,
        0x1032547698BADCFE, 0xFEDCBA9876543210},
};

// Reads are usable in constant expressions.
static_assert(readLE32(kCases[1].bytes.data()) == 0x04030201);
static_assert(readBE16(kCases[4].bytes.data()) == 0xFEDC);
// Writing in one order and reading in the other reverses the bytes, so 01..08 comes back as
// 08..01.
static_assert([] {
    uint8_t b[8] = {};
    writeBE64(b, 0x0102030405060708);
    return readLE64(b) == 0x0807060504030201;
}());

TEST(ByteOrder, ReadsEachOrderAndWidth)
{
    for (const Case& c : kCases) {
        const uint8_t* p = c.bytes.data();
        EXPECT_EQ(readLE16(p), c.le16);
        EXPECT_EQ(readBE16(p), c.be16);
        EXPECT_EQ(readLE32(p), c.le32);
        EXPECT_EQ(readBE32(p), c.be32);
        EXPECT_EQ(readLE64(p), c.le64);
        EXPECT_EQ(readBE64(p), c.be64);
    }
}

TEST(ByteOrder, WritesGiveBackTheBytesTheyWereReadFrom)
{
    for (const Case& c : kCases) {
        // The first n bytes of the row, then zeros: a write must fill its own width and leave the
        // rest of the zeroed buffer alone.
        const auto prefix = [&](size_t n) {
            Bytes8 expected{};
            std::copy(c.bytes.begin(), c.bytes.begin() + n, expected.begin());
            return expected;
        };
        Bytes8 b{};
        writeLE16(b.data(), c.le16);
        EXPECT_EQ(b, prefix(2));
        b = {};
        writeBE16(b.data(), c.be16);
        EXPECT_EQ(b, prefix(2));
        b = {};
        writeLE32(b.data(), c.le32);
        EXPECT_EQ(b, prefix(4));
        b = {};
        writeBE32(b.data(), c.be32);
        EXPECT_EQ(b, prefix(4));
        b = {};
        writeLE64(b.data(), c.le64);
        EXPECT_EQ(b, c.bytes);
        b = {};
        writeBE64(b.data(), c.be64);
        EXPECT_EQ(b, c.bytes);
    }
}

TEST(ByteOrder, AppendsLittleEndianToAnyByteContainer)
{
    for (const Case& c : kCases) {
        // The second append must go behind the first: the row 01 02 03 04 gives 01 02 01 02 03 04.
        std::vector<uint8_t> vector;
        appendLE16(vector, c.le16);
        appendLE32(vector, c.le32);
        EXPECT_EQ(vector,
            (std::vector<uint8_t>{c.bytes[0], c.bytes[1], c.bytes[0], c.bytes[1], c.bytes[2], c.bytes[3]}));
        std::string text;
        appendLE32(text, c.le32);
        // The length is passed because a row may hold zero bytes, which would end a C string
        // early.
        EXPECT_EQ(text, std::string(reinterpret_cast<const char*>(c.bytes.data()), 4));
    }
}

} // namespace
