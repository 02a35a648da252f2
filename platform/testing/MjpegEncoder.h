#pragma once
// Makes test frames the way a camera does: packed BGR in, one MJPEG frame out, through
// FFmpeg's own encoder at a chosen chroma subsampling.

#include <cstdint>
#include <vector>

enum class Chroma { Yuv420, Yuv422 };

std::vector<uint8_t> encodeMjpeg(const std::vector<uint8_t>& bgr, int width, int height, Chroma chroma);

// A 4:2:2 frame of busy content that codes about as hard as a camera's picture, for
// benchmarks of the decode path.
std::vector<uint8_t> encodeBusyMjpeg(int width, int height);
