#pragma once
// The decoder's built-in tables and the loaders that turn table segments into decoding
// tables. Segments are given without their marker and length: the bytes a DHT or DQT
// segment carries after its length field.

#include "drivers/bulkcamdrv/jpeg/JpegDecoder.h"

#include <cstddef>
#include <cstdint>

// Natural (row-major) position of each zigzag index (T.81 Figure A.6).
extern const uint8_t kJpegNaturalOrder[64];

// The four standard Huffman tables of T.81 Annex K.3 as one DHT segment: luminance DC and
// chrominance DC as DC tables 0 and 1, luminance AC and chrominance AC as AC tables 0 and 1.
extern const uint8_t kJpegDefaultHuffmanSegment[];
extern const size_t kJpegDefaultHuffmanSegmentSize;

// The default quantisation pair as one DQT segment (tables 0 and 1, zigzag order).
extern const uint8_t kJpegDefaultQuantSegment[];
extern const size_t kJpegDefaultQuantSegmentSize;

// Whether an entry of 0 stays 0, or takes the value of the entry before it in zigzag order
// (16 for the first), as for the default pair.
enum class QuantZeros { Kept, TakePrevious };

// Reads the tables of a DQT segment one after another; a table of precision above 1 ends the
// segment. False when the segment ends inside a table (the tables before it are kept).
bool JpegLoadQuantSegment(JpegQuantTable* tables, const uint8_t* segment, size_t size, QuantZeros zeros);

// Reads the tables of a DHT segment one after another into the DC (class 0) or AC (class 1)
// slot of their number and derives their decoding tables. False when a table is cut off, has
// more than 256 codes, or a class or number out of range.
bool JpegLoadHuffmanSegment(
    JpegHuffmanTable* dcTables, JpegHuffmanTable* acTables, const uint8_t* segment, size_t size);
