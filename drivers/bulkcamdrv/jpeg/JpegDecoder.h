#pragma once
// The bulk camera driver's own baseline JPEG decoder: sequential DCT frames with Huffman
// coding into planar YUV, integer arithmetic only (it runs where floating point is not
// allowed).
//
// It is built for the camera's frames. It brings its own Huffman tables (the four standard
// ones) and ignores any DHT segment in a frame; it starts with a default quantisation pair,
// which DQT segments replace for this and every later frame of the decoder. A frame may lack
// its end-of-image marker. After a data error in a frame with a restart interval it skips to
// the next restart marker, so that the rest of the frame is still decoded, but the frame
// still counts as failed.
//
// Output: every component to a plane of its own, at its own resolution, the planes one after
// the other in component-identifier order (0 to 3). A plane is ceil(X * H / Hmax) samples
// wide and ceil(Y * V / Vmax) lines high, one byte a sample, no padding. Nothing is written
// outside the buffer the caller passes: a frame whose planes would not fit is refused before
// any write, and blocks at the right and bottom edges are cut to their planes.
//
// One decode at a time per decoder; decoders share nothing, so several cameras may decode at
// once.

#include <cstddef>
#include <cstdint>

// What a failed decode recorded.
enum JpegError : uint8_t {
    JpegErrorNone = 0,
    JpegErrorData = 2, // damaged or unsupported data, a frame that does not fit the buffer
    JpegErrorMarker = 4, // a marker code below 0xC0 (or no marker where one must be)
};

constexpr int kJpegTables = 16;
constexpr int kJpegComponents = 4;
// Codes up to this many bits are found with one table look-up.
constexpr int kJpegLookupBits = 9;

// One Huffman table: BITS and HUFFVAL as a DHT segment gives them, and what decoding derives
// from them (T.81 Annex C and F.2.2.3).
struct JpegHuffmanTable {
    bool loaded;
    uint8_t bits[17]; // bits[l]: number of codes of length l (1-16)
    uint8_t huffval[256];
    uint16_t valueCount;
    int32_t maxcode[18]; // -1 for lengths without codes
    int32_t mincode[17];
    int32_t valptr[17];
    // Indexed by the next kJpegLookupBits bits: length << 8 | value, 0 when the code is longer.
    uint16_t lookup[1 << kJpegLookupBits];
};

struct JpegQuantTable {
    bool loaded;
    uint16_t entries[64]; // natural order
};

// A frame component, stored under its identifier.
struct JpegComponent {
    bool present;
    uint8_t horizontal; // sampling factors
    uint8_t vertical;
    uint8_t quantTable;
    uint32_t planeWidth;
    uint32_t planeHeight;
    size_t planeOffset;
};

struct JpegScanComponent {
    uint8_t id;
    uint8_t dcTable;
    uint8_t acTable;
    int32_t dcPredictor;
};

struct JpegDecoder {
    // input
    const uint8_t* data;
    size_t size;
    size_t position;
    // output
    uint8_t* planar;
    size_t planarCapacity;
    size_t decodedSize;
    // status
    JpegError error;
    bool endOfData;
    bool endOfImage;
    uint32_t images;
    // bit reader: the next bits, most significant first, and how many of them came from the
    // input; after a marker only zeros follow, and using one of those is a data error
    uint64_t bitBuffer;
    int bitCount;
    bool markerReached;
    // restart
    uint16_t restartInterval; // in MCUs, 0 for none
    uint8_t expectedRestart; // 0-7
    uint8_t resyncMarker; // the RSTn found by the last resynchronisation
    bool resynchronising;
    // frame parameters
    bool frameHeaderSeen;
    uint8_t sofKind;
    uint8_t precision;
    uint16_t lines;
    uint16_t samplesPerLine;
    uint8_t componentCount;
    JpegComponent components[kJpegComponents];
    // MCU geometry
    uint8_t hMax;
    uint8_t vMax;
    uint32_t mcusPerRow;
    uint32_t mcuRows;
    // scan parameters
    uint8_t scanComponentCount;
    JpegScanComponent scan[kJpegComponents];
    uint8_t spectralStart; // read, not used by a baseline decoder
    uint8_t spectralEnd;
    uint8_t approximation;
    uint32_t scanBlocksPerRow; // MCUs per row and MCU rows of the scan
    uint32_t scanBlockRows;
    uint64_t scanMcus;
    uint64_t mcusDecoded;
    // tables, from the pool
    JpegQuantTable* quantTables; // kJpegTables
    JpegHuffmanTable* dcTables; // kJpegTables
    JpegHuffmanTable* acTables; // kJpegTables
    // block
    int16_t coefficients[64]; // natural order
    uint8_t written[64]; // natural positions of the AC coefficients of the block, to clear
    int writtenCount;
    int64_t workspace[64];
    uint8_t samples[64];
};

// A zeroed decoder with its tables, from the pool; null when the pool has no room.
JpegDecoder* JpegDecoderCreate();

// Called once after creation.
void JpegLoadDefaultQuantTables(JpegDecoder* decoder);
void JpegLoadDefaultHuffmanTables(JpegDecoder* decoder);

// Decodes one frame into planarOut, which holds planarCapacity bytes. decodedSize becomes
// the bytes of all planes. True when no error was recorded (decoder->error says which).
bool JpegDecode(JpegDecoder* decoder, const uint8_t* data, size_t size, uint8_t* planarOut,
    size_t planarCapacity, size_t* decodedSize);

// Frees every table and the decoder; null is allowed.
void JpegDecoderDestroy(JpegDecoder* decoder);
