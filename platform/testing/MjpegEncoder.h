#pragma once
// Makes test frames the way a camera does: packed BGR in, one MJPEG frame out, through
// FFmpeg's own encoder at a chosen chroma subsampling.

#include <cstdint>
#include <vector>

enum class Chroma { Yuv420, Yuv422 };

// FFmpeg fits the Huffman tables to each frame unless asked for the standard ones of the JPEG
// standard, which cameras use and decoders with built-in tables expect.
enum class HuffmanTables { FittedToFrame, Standard };
// Restart markers after every row of MCUs (FFmpeg's 4:2:2 MCU is 16 x 16, its 4:2:0 one too).
enum class RestartMarkers { None, EveryMcuRow };

std::vector<uint8_t> encodeMjpeg(const std::vector<uint8_t>& bgr, int width, int height, Chroma chroma);
std::vector<uint8_t> encodeMjpeg(const std::vector<uint8_t>& bgr, int width, int height, Chroma chroma,
    HuffmanTables tables, RestartMarkers restarts);

// A 4:2:2 frame of busy content that codes about as hard as a camera's picture, for
// benchmarks of the decode path.
std::vector<uint8_t> encodeBusyMjpeg(int width, int height);
// The same content coded as the bulk camera codes it: 4:2:2 with the standard tables.
std::vector<uint8_t> encodeBusyCameraMjpeg(int width, int height);

// A YUY2 frame of busy content for benchmarks of the YUY2 paths: luma and chroma change from
// byte to byte, so no table look-up or branch is predictable.
std::vector<uint8_t> busyYuy2Frame(int width, int height);

// A frame as a document camera sends it: a lit page with lines of writing and sensor noise,
// 4:2:2 at quality 85 (about 500 KB at 1920 x 1080).
std::vector<uint8_t> encodeCameraMjpeg(int width, int height);
