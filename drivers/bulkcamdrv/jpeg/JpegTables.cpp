/*
 * Holds the built-in tables as segment bytes and turns DQT and DHT segment bodies into decoding
 * tables. Both loaders walk their segment with one offset, check that a table's bytes are present
 * before reading them, and write straight into the caller's arrays. A failure therefore leaves the
 * tables read before it in place. Quantisation entries are reordered through the natural-order
 * table, while Huffman tables go on to the derivation step, which needs the counts and values
 * already stored.
 */
#include "drivers/bulkcamdrv/jpeg/JpegTables.h"

#include <cstring>

// Each of the 64 positions occurs exactly once, so a loader that writes through this array fills a
// whole block. Zigzag index 2, for example, maps to 8: row 1, column 0.
const uint8_t kJpegNaturalOrder[64] = {
    0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5, //
    12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6, 7, 14, 21, 28, //
    35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51, //
    58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63, //
};

// Each table is a class and number byte, sixteen counts for code lengths 1 to 16, then the values.
// The counts must add up to the number of values, because the loader finds the next table by that
// sum; for the first table it is 1 + 5 + 6 x 1 = 12.
const uint8_t kJpegDefaultHuffmanSegment[] = {
    // luminance DC
    0x00, //
    0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, //
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, //
    // chrominance DC
    0x01, //
    0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, //
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, //
    // luminance AC
    0x10, //
    0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d, //
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, //
    0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52, 0xd1, 0xf0, //
    0x24, 0x33, 0x62, 0x72, 0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25, 0x26, 0x27, 0x28, //
    0x29, 0x2a, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, //
    0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, //
    0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, //
    0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, //
    0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, //
    0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2, //
    0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, //
    0xf9, 0xfa, //
    // chrominance AC
    0x11, //
    0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77, //
    0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71, //
    0x13, 0x22, 0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33, 0x52, 0xf0, //
    0x15, 0x62, 0x72, 0xd1, 0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18, 0x19, 0x1a, 0x26, //
    0x27, 0x28, 0x29, 0x2a, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, //
    0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, //
    0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, //
    0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, //
    0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, //
    0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, //
    0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, //
    0xf9, 0xfa, //
};
// The header declares the array without a bound, so its size has to be taken here, where the
// initialiser fixes it.
const size_t kJpegDefaultHuffmanSegmentSize = sizeof(kJpegDefaultHuffmanSegment);

const uint8_t kJpegDefaultQuantSegment[] = {
    0x00, //
    8, 5, 6, 7, 6, 5, 8, 7, 6, 7, 9, 8, 8, 9, 12, 20, //
    13, 12, 11, 11, 12, 24, 17, 18, 14, 20, 29, 25, 30, 30, 28, 25, //
    28, 27, 32, 36, 46, 39, 32, 34, 43, 34, 27, 28, 40, 54, 40, 43, //
    47, 49, 51, 52, 51, 31, 38, 56, 60, 56, 50, 60, 46, 50, 51, 49, //
    0x01, //
    12, 13, 13, 18, 15, 18, 35, 19, 19, 35, 74, 49, 42, 49, 74, 74, //
    74, 74, 74, 74, 74, 74, 74, 74, 74, 74, 74, 74, 74, 74, 74, 74, //
    74, 74, 74, 74, 74, 74, 74, 74, 74, 74, 74, 74, 74, 74, 74, 74, //
    74, 74, 74, 74, 74, 74, 74, 74, 74, 74, 74, 74, 74, 74, 74, 74, //
};
const size_t kJpegDefaultQuantSegmentSize = sizeof(kJpegDefaultQuantSegment);

// Tables not named in the segment keep their contents, and an empty segment succeeds without
// changing anything.
bool JpegLoadQuantSegment(JpegQuantTable* tables, const uint8_t* segment, size_t size, QuantZeros zeros)
{
    size_t at = 0;
    while (at < size) {
        const int precision = segment[at] >> 4;
        const int number = segment[at] & 15;
        if (precision > 1)
            return true;
        const size_t entryBytes = precision == 1 ? 2 : 1;
        // The 1 is the header byte just read. As at is below size, the subtraction cannot wrap,
        // and the check comes before any write, so a cut-off table leaves its slot untouched.
        if (size - at - 1 < 64 * entryBytes)
            return false;
        ++at;
        JpegQuantTable& table = tables[number];
        uint16_t previous = 16;
        for (int k = 0; k < 64; ++k) {
            // Two-byte entries are big-endian.
            uint16_t entry = entryBytes == 2 ? uint16_t(segment[at] << 8 | segment[at + 1]) : segment[at];
            at += entryBytes;
            if (entry == 0 && zeros == QuantZeros::TakePrevious)
                entry = previous;
            table.entries[kJpegNaturalOrder[k]] = entry;
            // The value after substitution is remembered, so a run of zeros repeats the last
            // nonzero entry: 0, 0, 5, 0 loads as 16, 16, 5, 5.
            previous = entry;
        }
        table.loaded = true;
    }
    return true;
}

namespace {

// HUFFSIZE and HUFFCODE (T.81 C.1, C.2), then MAXCODE, MINCODE and VALPTR (F.2.2.3) and the
// look-up of the short codes. False when BITS asks for more codes of a length than there are.
bool deriveHuffmanTable(JpegHuffmanTable& table)
{
    // A look-up entry of 0 means that no short code matches; a real entry has a length of at least
    // 1 in its high byte.
    std::memset(table.lookup, 0, sizeof(table.lookup));
    int32_t code = 0;
    int index = 0;
    for (int length = 1; length <= 16; ++length) {
        const int count = table.bits[length];
        if (count == 0) {
            table.maxcode[length] = -1;
        } else {
            // With the counts 0, 1, 5 for lengths 1 to 3, length 2 gets code 0. Length 3 then
            // starts at (0 + 1) << 1 = 2 and runs to 6, with valptr 1, mincode 2 and maxcode 6.
            table.valptr[length] = index;
            table.mincode[length] = code;
            for (int i = 0; i < count; ++i, ++code, ++index) {
                // A code must fit in its length. Three codes of length 1 fail here, as the third
                // would be 2.
                if (code >= (1 << length))
                    return false;
                // Longer codes get no look-up entry, but the loop still advances code and index
                // for them.
                if (length > kJpegLookupBits)
                    continue;
                const int spare = kJpegLookupBits - length;
                const uint16_t entry = uint16_t(length << 8 | table.huffval[index]);
                // Every bit pattern that begins with the code gets the same entry. With 2 spare
                // bits, code 5 fills slots 20 to 23.
                for (int low = 0; low < (1 << spare); ++low)
                    table.lookup[(code << spare) | low] = entry;
            }
            table.maxcode[length] = code - 1;
        }
        // The shift happens for unused lengths too, since the next code has one more bit either
        // way.
        code <<= 1;
    }
    table.maxcode[17] = -1;
    return true;
}

} // namespace

bool JpegLoadHuffmanSegment(
    JpegHuffmanTable* dcTables, JpegHuffmanTable* acTables, const uint8_t* segment, size_t size)
{
    size_t at = 0;
    while (at < size) {
        if (size - at < 17)
            return false;
        const int tableClass = segment[at] >> 4;
        const int number = segment[at] & 15;
        if (tableClass > 1)
            return false;
        JpegHuffmanTable& table = tableClass == 0 ? dcTables[number] : acTables[number];
        // The slot is reset before the rest is checked, so a table that fails below has already
        // replaced the earlier one; loaded is set only once derivation succeeds.
        table = JpegHuffmanTable{};
        int total = 0;
        for (int length = 1; length <= 16; ++length) {
            table.bits[length] = segment[at + length];
            total += table.bits[length];
        }
        at += 17;
        // The counts can add up to 16 x 255 = 4080, so the sum is limited before it sizes the copy
        // into huffval.
        if (total > 256 || size - at < size_t(total))
            return false;
        std::memcpy(table.huffval, segment + at, size_t(total));
        table.valueCount = uint16_t(total);
        at += size_t(total);
        if (!deriveHuffmanTable(table))
            return false;
        table.loaded = true;
    }
    return true;
}
