#include "drivers/bulkcamdrv/jpeg/JpegScan.h"

#include "drivers/bulkcamdrv/jpeg/JpegIdct.h"
#include "drivers/bulkcamdrv/jpeg/JpegTables.h"

#include <algorithm>
#include <cstring>

namespace {

// A symbol and its extra bits never take more than this many bits.
constexpr int kCoefficientBits = 32;

enum class BlockResult { Decoded, Resynchronised, Failed };

// ---- bit reader

void resetBitReader(JpegDecoder& d)
{
    d.bitBuffer = 0;
    d.bitCount = 0;
    d.markerReached = false;
}

// Tops the bit buffer up to at least 57 bits, or to the next marker, where it stops for good:
// what comes after a marker is not this scan's data. FF 00 is a data byte FF; the end of the
// input reads as a (synthetic) end-of-image marker. The bits past the last byte read are 0.
void fillBits(JpegDecoder& d)
{
    while (d.bitCount <= 56 && !d.markerReached) {
        if (d.position >= d.size) {
            d.endOfData = true;
            d.markerReached = true;
            return;
        }
        const uint8_t byte = d.data[d.position];
        if (byte == 0xFF) {
            if (d.position + 1 >= d.size || d.data[d.position + 1] != 0x00) {
                d.markerReached = true;
                return;
            }
            d.position += 2;
        } else {
            d.position += 1;
        }
        d.bitBuffer |= uint64_t(byte) << (56 - d.bitCount);
        d.bitCount += 8;
    }
}

void consumeBits(JpegDecoder& d, int count)
{
    d.bitBuffer <<= count;
    d.bitCount -= count;
}

// True when a read took bits that the input did not have: the data ran into a marker.
bool overran(const JpegDecoder& d)
{
    return d.bitCount < 0;
}

// DECODE of T.81 F.2.2.3, the short codes through one look-up. -1 for a code longer than the
// table's longest or one whose value index lies outside the table.
[[gnu::always_inline]] inline int decodeSymbol(JpegDecoder& d, const JpegHuffmanTable& table)
{
    const uint16_t entry = table.lookup[d.bitBuffer >> (64 - kJpegLookupBits)];
    if (entry != 0) {
        consumeBits(d, entry >> 8);
        return entry & 0xFF;
    }
    int length = kJpegLookupBits + 1;
    int32_t code = int32_t(d.bitBuffer >> (64 - length));
    while (code > table.maxcode[length]) {
        if (++length > 16)
            return -1;
        code = int32_t(d.bitBuffer >> (64 - length));
    }
    const int32_t index = table.valptr[length] + code - table.mincode[length];
    if (index < 0 || index >= table.valueCount)
        return -1;
    consumeBits(d, length);
    return table.huffval[index];
}

// RECEIVE and EXTEND of T.81 F.2.2.1: size bits (1-15) as a signed value.
[[gnu::always_inline]] inline int32_t receiveExtend(JpegDecoder& d, int size)
{
    const int32_t value = int32_t(d.bitBuffer >> (64 - size));
    consumeBits(d, size);
    return value < (1 << (size - 1)) ? value - (1 << size) + 1 : value;
}

// ---- restart markers

void resetPredictors(JpegDecoder& d)
{
    for (int i = 0; i < d.scanComponentCount; ++i)
        d.scan[i].dcPredictor = 0;
}

// Skips to the next RSTn after a data error; the MCUs up to the interval that follows it are
// neither decoded nor written. Records the data error; false when the frame has no restart
// interval or no RSTn comes before the end of the image.
bool resynchronise(JpegDecoder& d)
{
    d.error = JpegErrorData;
    if (d.restartInterval == 0)
        return false;
    for (size_t at = d.position; at + 1 < d.size; ++at) {
        if (d.data[at] != 0xFF)
            continue;
        const uint8_t code = d.data[at + 1];
        if (code == 0xD9) {
            d.position = at;
            return false;
        }
        if (code < 0xD0 || code > 0xD7)
            continue;
        d.position = at + 2;
        d.resyncMarker = uint8_t(code - 0xD0);
        d.expectedRestart = uint8_t((d.resyncMarker + 1) & 7);
        resetBitReader(d);
        resetPredictors(d);
        d.resynchronising = true;
        return true;
    }
    d.position = d.size;
    return false;
}

// Reads the marker that ends a restart interval; the rest of the last byte was padding.
// A marker that is not RSTn resynchronises; an RSTn out of turn is a data error but the data
// after it is decoded.
bool readRestartMarker(JpegDecoder& d)
{
    resetBitReader(d);
    size_t at = d.position;
    while (at + 1 < d.size && d.data[at] == 0xFF && d.data[at + 1] == 0xFF)
        ++at;
    if (at + 1 >= d.size || d.data[at] != 0xFF || d.data[at + 1] < 0xD0 || d.data[at + 1] > 0xD7)
        return resynchronise(d);
    if (d.data[at + 1] - 0xD0 != d.expectedRestart)
        d.error = JpegErrorData;
    d.expectedRestart = uint8_t((d.expectedRestart + 1) & 7);
    d.position = at + 2;
    return true;
}

// At every multiple of the restart interval but the first MCU.
bool passRestartBoundary(JpegDecoder& d, uint64_t mcu)
{
    if (!d.resynchronising && !readRestartMarker(d))
        return false;
    const uint64_t interval = mcu / d.restartInterval;
    if (d.resynchronising && (interval & 7) == uint64_t((d.resyncMarker + 1) & 7))
        d.resynchronising = false;
    resetPredictors(d);
    return true;
}

// ---- blocks

// A data error inside a block: with a restart interval the decoder skips to the next one.
BlockResult dataError(JpegDecoder& d)
{
    return resynchronise(d) ? BlockResult::Resynchronised : BlockResult::Failed;
}

// One block's coefficients (natural order) into d.coefficients, which are all 0 before; the
// natural positions of the AC coefficients written go to d.written. Sets dcOnly when no AC
// coefficient was coded.
BlockResult decodeCoefficients(JpegDecoder& d, JpegScanComponent& component, const JpegHuffmanTable& dcTable,
    const JpegHuffmanTable& acTable, bool& dcOnly)
{
    int16_t* coefficients = d.coefficients;
    d.writtenCount = 0;
    if (d.bitCount < kCoefficientBits)
        fillBits(d);
    const int category = decodeSymbol(d, dcTable);
    if (category < 0 || category > 15)
        return dataError(d);
    const int32_t difference = category == 0 ? 0 : receiveExtend(d, category);
    if (overran(d))
        return dataError(d);
    // Kept to the coefficients' 16 bits, which no real frame leaves.
    component.dcPredictor = int16_t(component.dcPredictor + difference);
    coefficients[0] = int16_t(component.dcPredictor);

    dcOnly = true;
    for (int k = 1; k < 64;) {
        if (d.bitCount < kCoefficientBits)
            fillBits(d);
        const int symbol = decodeSymbol(d, acTable);
        if (symbol < 0 || overran(d))
            return dataError(d);
        const int run = symbol >> 4;
        const int size = symbol & 15;
        if (size == 0) {
            if (run != 15)
                break; // end of block
            k += 16;
            continue;
        }
        k += run;
        if (k > 63) {
            d.error = JpegErrorData;
            return BlockResult::Failed;
        }
        const uint8_t position = kJpegNaturalOrder[k];
        coefficients[position] = int16_t(receiveExtend(d, size));
        d.written[d.writtenCount++] = position;
        if (overran(d))
            return dataError(d);
        dcOnly = false;
        ++k;
    }
    return BlockResult::Decoded;
}

void transformBlock(JpegDecoder& d, const uint16_t* quant, bool dcOnly)
{
    if (!dcOnly) {
        JpegInverseTransform(d.coefficients, quant, d.workspace, d.samples);
        return;
    }
    // What both passes' short paths give for a block with only a DC term.
    const int64_t value = 128 + ((int64_t(d.coefficients[0]) * quant[0] * 4 + 16) >> 5);
    const uint64_t eight = uint64_t(std::clamp<int64_t>(value, 0, 255)) * 0x0101010101010101u;
    for (int row = 0; row < 8; ++row)
        std::memcpy(d.samples + row * 8, &eight, 8);
}

// Leaves the coefficients all 0 for the next block, clearing only what the last one wrote.
void clearCoefficients(JpegDecoder& d)
{
    d.coefficients[0] = 0;
    for (int i = 0; i < d.writtenCount; ++i)
        d.coefficients[d.written[i]] = 0;
    d.writtenCount = 0;
}

// The block's samples into its plane, cut to the plane at the right and bottom edges.
void writeBlock(JpegDecoder& d, const JpegComponent& component, uint32_t blockX, uint32_t blockY)
{
    const uint64_t x = uint64_t(blockX) * 8;
    const uint64_t y = uint64_t(blockY) * 8;
    if (x >= component.planeWidth || y >= component.planeHeight)
        return;
    const size_t columns = size_t(std::min<uint64_t>(8, component.planeWidth - x));
    const size_t rows = size_t(std::min<uint64_t>(8, component.planeHeight - y));
    uint8_t* out = d.planar + component.planeOffset + y * component.planeWidth + x;
    for (size_t row = 0; row < rows; ++row, out += component.planeWidth)
        std::memcpy(out, d.samples + row * 8, columns);
}

BlockResult decodeBlock(JpegDecoder& d, JpegScanComponent& scanComponent, uint32_t blockX, uint32_t blockY)
{
    const JpegComponent& component = d.components[scanComponent.id];
    bool dcOnly = true;
    const BlockResult result = decodeCoefficients(
        d, scanComponent, d.dcTables[scanComponent.dcTable], d.acTables[scanComponent.acTable], dcOnly);
    if (result != BlockResult::Decoded) {
        clearCoefficients(d);
        return result;
    }
    transformBlock(d, d.quantTables[component.quantTable].entries, dcOnly);
    clearCoefficients(d);
    writeBlock(d, component, blockX, blockY);
    return BlockResult::Decoded;
}

// The blocks of MCU number mcu: of each scan component V x H blocks, row by row (one block in
// a scan of one component).
BlockResult decodeMcu(JpegDecoder& d, uint64_t mcu)
{
    const uint32_t mcuX = uint32_t(mcu % d.scanBlocksPerRow);
    const uint32_t mcuY = uint32_t(mcu / d.scanBlocksPerRow);
    if (d.scanComponentCount == 1)
        return decodeBlock(d, d.scan[0], mcuX, mcuY);
    for (int i = 0; i < d.scanComponentCount; ++i) {
        JpegScanComponent& scanComponent = d.scan[i];
        const JpegComponent& component = d.components[scanComponent.id];
        for (uint32_t v = 0; v < component.vertical; ++v) {
            for (uint32_t h = 0; h < component.horizontal; ++h) {
                const BlockResult result = decodeBlock(
                    d, scanComponent, mcuX * component.horizontal + h, mcuY * component.vertical + v);
                if (result != BlockResult::Decoded)
                    return result;
            }
        }
    }
    return BlockResult::Decoded;
}

bool tablesLoaded(const JpegDecoder& d)
{
    for (int i = 0; i < d.scanComponentCount; ++i) {
        const JpegScanComponent& component = d.scan[i];
        if (!d.dcTables[component.dcTable].loaded || !d.acTables[component.acTable].loaded
            || !d.quantTables[d.components[component.id].quantTable].loaded)
            return false;
    }
    return true;
}

} // namespace

bool JpegDecodeScan(JpegDecoder& d)
{
    if (!tablesLoaded(d)) {
        d.error = JpegErrorData;
        return false;
    }
    resetBitReader(d);
    resetPredictors(d);
    std::memset(d.coefficients, 0, sizeof(d.coefficients));
    d.writtenCount = 0;
    d.expectedRestart = 0;
    d.resynchronising = false;
    for (uint64_t mcu = d.mcusDecoded; mcu < d.scanMcus; ++mcu) {
        if (d.restartInterval != 0 && mcu != 0 && mcu % d.restartInterval == 0
            && !passRestartBoundary(d, mcu))
            return false;
        if (!d.resynchronising && decodeMcu(d, mcu) == BlockResult::Failed)
            return false;
        d.mcusDecoded = mcu + 1;
    }
    resetBitReader(d);
    return true;
}
