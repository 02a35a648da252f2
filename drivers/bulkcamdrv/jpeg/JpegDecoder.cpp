#include "drivers/bulkcamdrv/jpeg/JpegDecoder.h"

#include "drivers/bulkcamdrv/jpeg/JpegPool.h"
#include "drivers/bulkcamdrv/jpeg/JpegScan.h"
#include "drivers/bulkcamdrv/jpeg/JpegTables.h"
#include "platform/base/ByteOrder.h"

#include <algorithm>

namespace {

enum class MarkerPhase { ScanBegins, ImageEnded, InputEnded, Failed };

bool fail(JpegDecoder& d, JpegError error)
{
    d.error = error;
    return false;
}

uint32_t ceilDiv(uint64_t value, uint64_t divisor)
{
    return uint32_t((value + divisor - 1) / divisor);
}

// ---- geometry

// The planes of the frame's components and the MCU grid, from the frame header and the number
// of lines. False (a data error) when the planes would not fit the output buffer.
bool computeGeometry(JpegDecoder& d)
{
    d.hMax = 0;
    d.vMax = 0;
    for (const JpegComponent& component : d.components) {
        if (!component.present)
            continue;
        d.hMax = std::max(d.hMax, component.horizontal);
        d.vMax = std::max(d.vMax, component.vertical);
    }
    if (d.hMax == 0 || d.vMax == 0)
        return fail(d, JpegErrorData);
    uint64_t offset = 0;
    for (JpegComponent& component : d.components) {
        component.planeWidth = 0;
        component.planeHeight = 0;
        component.planeOffset = size_t(offset);
        if (!component.present || component.horizontal == 0 || component.vertical == 0)
            continue;
        component.planeWidth = ceilDiv(uint64_t(d.samplesPerLine) * component.horizontal, d.hMax);
        component.planeHeight = ceilDiv(uint64_t(d.lines) * component.vertical, d.vMax);
        offset += uint64_t(component.planeWidth) * component.planeHeight;
    }
    if (offset > d.planarCapacity)
        return fail(d, JpegErrorData);
    d.decodedSize = size_t(offset);
    d.mcusPerRow = ceilDiv(ceilDiv(d.samplesPerLine, d.hMax), 8);
    d.mcuRows = ceilDiv(ceilDiv(d.lines, d.vMax), 8);
    return true;
}

// A scan of several components walks the frame's MCU grid; a scan of one component walks that
// component's plane block by block.
void computeScanGeometry(JpegDecoder& d)
{
    if (d.scanComponentCount == 1) {
        const JpegComponent& component = d.components[d.scan[0].id];
        d.scanBlocksPerRow = ceilDiv(component.planeWidth, 8);
        d.scanBlockRows = ceilDiv(component.planeHeight, 8);
    } else {
        d.scanBlocksPerRow = d.mcusPerRow;
        d.scanBlockRows = d.mcuRows;
    }
    d.scanMcus = uint64_t(d.scanBlocksPerRow) * d.scanBlockRows;
}

// ---- segments

// The bytes of the segment whose length field is at the read position; the read position moves
// past it. False when the length is below 2 or the segment runs past the input.
bool takeSegment(JpegDecoder& d, const uint8_t*& body, size_t& size)
{
    if (d.size - d.position < 2)
        return false;
    const size_t length = readBE16(d.data + d.position);
    if (length < 2 || d.size - d.position < length)
        return false;
    body = d.data + d.position + 2;
    size = length - 2;
    d.position += length;
    return true;
}

// APPn, COM, DHT and the others whose content does not matter; a segment cut off by the end of
// the input ends it.
void skipSegment(JpegDecoder& d)
{
    if (d.size - d.position < 2) {
        d.position = d.size;
        return;
    }
    const size_t length = readBE16(d.data + d.position);
    d.position = length > d.size - d.position ? d.size : d.position + std::max<size_t>(length, 2);
}

bool readFrameHeader(JpegDecoder& d, uint8_t kind)
{
    const uint8_t* body = nullptr;
    size_t size = 0;
    if (!takeSegment(d, body, size) || size < 6)
        return fail(d, JpegErrorData);
    const uint8_t count = body[5];
    if (count == 0 || count > kJpegComponents || size != 6 + size_t(count) * 3)
        return fail(d, JpegErrorData);
    d.sofKind = kind;
    d.precision = body[0];
    d.lines = readBE16(body + 1);
    d.samplesPerLine = readBE16(body + 3);
    d.componentCount = count;
    // Samples are stored a byte each, so only 8-bit frames are decoded.
    if (d.precision != 8 || d.samplesPerLine == 0)
        return fail(d, JpegErrorData);
    for (JpegComponent& component : d.components)
        component = JpegComponent{};
    for (int i = 0; i < count; ++i) {
        const uint8_t* entry = body + 6 + i * 3;
        if (entry[0] >= kJpegComponents || d.components[entry[0]].present)
            return fail(d, JpegErrorData);
        JpegComponent& component = d.components[entry[0]];
        component.present = true;
        component.horizontal = entry[1] >> 4;
        component.vertical = entry[1] & 15;
        component.quantTable = entry[2] & 15;
    }
    d.frameHeaderSeen = true;
    return computeGeometry(d);
}

// The number of lines of a frame whose header left it 0 comes in a DNL segment after the first
// scan. The planes need it before that scan is written, so it is looked up ahead: the first
// marker after the scan's data other than RSTn.
bool findLinesAhead(JpegDecoder& d)
{
    for (size_t at = d.position; at + 1 < d.size; ++at) {
        if (d.data[at] != 0xFF)
            continue;
        const uint8_t code = d.data[at + 1];
        if (code == 0x00 || code == 0xFF || (code >= 0xD0 && code <= 0xD7))
            continue;
        if (code != 0xDC || d.size - at < 6 || readBE16(d.data + at + 2) != 4)
            return false;
        d.lines = readBE16(d.data + at + 4);
        return d.lines != 0;
    }
    return false;
}

bool readScanHeader(JpegDecoder& d)
{
    const uint8_t* body = nullptr;
    size_t size = 0;
    if (!d.frameHeaderSeen || !takeSegment(d, body, size) || size < 1)
        return fail(d, JpegErrorData);
    const uint8_t count = body[0];
    if (count == 0 || count > kJpegComponents || size != 4 + size_t(count) * 2)
        return fail(d, JpegErrorData);
    d.scanComponentCount = count;
    for (int i = 0; i < count; ++i) {
        const uint8_t* entry = body + 1 + i * 2;
        if (entry[0] >= kJpegComponents || !d.components[entry[0]].present)
            return fail(d, JpegErrorData);
        d.scan[i] = JpegScanComponent{entry[0], uint8_t(entry[1] >> 4), uint8_t(entry[1] & 15), 0};
    }
    d.spectralStart = body[1 + count * 2];
    d.spectralEnd = body[2 + count * 2];
    d.approximation = body[3 + count * 2];
    if (d.lines == 0 && (!findLinesAhead(d) || !computeGeometry(d)))
        return fail(d, JpegErrorData);
    computeScanGeometry(d);
    d.mcusDecoded = 0;
    return true;
}

bool readQuantTables(JpegDecoder& d)
{
    const uint8_t* body = nullptr;
    size_t size = 0;
    if (!takeSegment(d, body, size) || !JpegLoadQuantSegment(d.quantTables, body, size, QuantZeros::Kept))
        return fail(d, JpegErrorData);
    return true;
}

bool readRestartInterval(JpegDecoder& d)
{
    const uint8_t* body = nullptr;
    size_t size = 0;
    if (!takeSegment(d, body, size) || size != 2)
        return fail(d, JpegErrorData);
    d.restartInterval = readBE16(body);
    return true;
}

bool readNumberOfLines(JpegDecoder& d)
{
    const uint8_t* body = nullptr;
    size_t size = 0;
    if (!takeSegment(d, body, size) || size != 2)
        return fail(d, JpegErrorData);
    d.lines = readBE16(body);
    return !d.frameHeaderSeen || computeGeometry(d);
}

// ---- markers

// Processes markers until the entropy-coded data of a scan begins, the image ends or the input
// does.
MarkerPhase runMarkerPhase(JpegDecoder& d)
{
    for (;;) {
        if (d.position >= d.size) {
            d.endOfData = true;
            return MarkerPhase::InputEnded;
        }
        if (d.data[d.position] != 0xFF) {
            d.error = JpegErrorMarker;
            return MarkerPhase::Failed;
        }
        while (d.position < d.size && d.data[d.position] == 0xFF)
            ++d.position;
        if (d.position >= d.size) {
            d.endOfData = true;
            return MarkerPhase::InputEnded;
        }
        const uint8_t code = d.data[d.position++];
        bool ok = true;
        if (code < 0xC0) {
            d.error = JpegErrorMarker;
            return MarkerPhase::Failed;
        } else if (code == 0xC0) {
            ok = readFrameHeader(d, code);
        } else if (code == 0xC4) {
            skipSegment(d); // the built-in Huffman tables stay in force
        } else if (code <= 0xCF) {
            ok = fail(d, JpegErrorData); // not a baseline frame
        } else if (code <= 0xD7) {
            // a restart marker outside a scan: nothing to do
        } else if (code == 0xD8) {
            d.endOfImage = false;
            ++d.images;
        } else if (code == 0xD9) {
            d.endOfImage = true;
            return MarkerPhase::ImageEnded;
        } else if (code == 0xDA) {
            if (!readScanHeader(d))
                return MarkerPhase::Failed;
            return MarkerPhase::ScanBegins;
        } else if (code == 0xDB) {
            ok = readQuantTables(d);
        } else if (code == 0xDC) {
            ok = readNumberOfLines(d);
        } else if (code == 0xDD) {
            ok = readRestartInterval(d);
        } else {
            skipSegment(d);
        }
        if (!ok)
            return MarkerPhase::Failed;
    }
}

void resetForFrame(
    JpegDecoder& d, const uint8_t* data, size_t size, uint8_t* planarOut, size_t planarCapacity)
{
    d.data = data;
    d.size = data != nullptr ? size : 0;
    d.position = 0;
    d.planar = planarOut;
    d.planarCapacity = planarOut != nullptr ? planarCapacity : 0;
    d.decodedSize = 0;
    d.error = JpegErrorNone;
    d.endOfData = false;
    d.endOfImage = true;
    d.bitBuffer = 0;
    d.bitCount = 0;
    d.markerReached = false;
    d.restartInterval = 0;
    d.expectedRestart = 0;
    d.resyncMarker = 0;
    d.resynchronising = false;
    d.frameHeaderSeen = false;
    d.lines = 0;
    d.samplesPerLine = 0;
    d.componentCount = 0;
    for (JpegComponent& component : d.components)
        component = JpegComponent{};
    d.scanComponentCount = 0;
    d.scanMcus = 0;
    d.mcusDecoded = 0;
}

} // namespace

JpegDecoder* JpegDecoderCreate()
{
    auto* decoder = static_cast<JpegDecoder*>(JpegPoolAllocate(sizeof(JpegDecoder)));
    if (decoder == nullptr)
        return nullptr;
    decoder->quantTables
        = static_cast<JpegQuantTable*>(JpegPoolAllocate(sizeof(JpegQuantTable) * kJpegTables));
    decoder->dcTables
        = static_cast<JpegHuffmanTable*>(JpegPoolAllocate(sizeof(JpegHuffmanTable) * kJpegTables));
    decoder->acTables
        = static_cast<JpegHuffmanTable*>(JpegPoolAllocate(sizeof(JpegHuffmanTable) * kJpegTables));
    if (decoder->quantTables == nullptr || decoder->dcTables == nullptr || decoder->acTables == nullptr) {
        JpegDecoderDestroy(decoder);
        return nullptr;
    }
    return decoder;
}

void JpegLoadDefaultQuantTables(JpegDecoder* decoder)
{
    JpegLoadQuantSegment(decoder->quantTables, kJpegDefaultQuantSegment, kJpegDefaultQuantSegmentSize,
        QuantZeros::TakePrevious);
}

void JpegLoadDefaultHuffmanTables(JpegDecoder* decoder)
{
    JpegLoadHuffmanSegment(
        decoder->dcTables, decoder->acTables, kJpegDefaultHuffmanSegment, kJpegDefaultHuffmanSegmentSize);
}

bool JpegDecode(JpegDecoder* decoder, const uint8_t* data, size_t size, uint8_t* planarOut,
    size_t planarCapacity, size_t* decodedSize)
{
    JpegDecoder& d = *decoder;
    resetForFrame(d, data, size, planarOut, planarCapacity);
    bool scanDecoded = false;
    for (;;) {
        const MarkerPhase phase = runMarkerPhase(d);
        if (phase != MarkerPhase::ScanBegins)
            break;
        if (!JpegDecodeScan(d))
            break;
        scanDecoded = true;
        if (d.endOfImage)
            break;
    }
    // A frame that decoded no scan has no picture to give.
    if (!scanDecoded && d.error == JpegErrorNone)
        d.error = JpegErrorData;
    if (decodedSize != nullptr)
        *decodedSize = d.decodedSize;
    return d.error == JpegErrorNone;
}

void JpegDecoderDestroy(JpegDecoder* decoder)
{
    if (decoder == nullptr)
        return;
    JpegPoolFree(decoder->quantTables);
    JpegPoolFree(decoder->dcTables);
    JpegPoolFree(decoder->acTables);
    JpegPoolFree(decoder);
}
