#pragma once
// A test picture in MJPEG as a UVC camera sends it: baseline JPEG coded with the standard
// Huffman tables, with its table segments left out.

#include <cstdint>
#include <vector>

namespace capture {

enum class HuffmanTables { LeftOut, Kept };

// Empty when the encoder cannot be opened.
std::vector<uint8_t> encodeMjpegPicture(int width, int height, HuffmanTables tables = HuffmanTables::LeftOut);

} // namespace capture
