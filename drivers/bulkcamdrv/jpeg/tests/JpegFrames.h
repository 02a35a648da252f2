#pragma once
// What the decoder's tests share: camera-like pictures and frames, the driver's decoder and
// libjpeg-turbo's side by side, and the byte edits that damage a frame in a chosen way.

#include "drivers/bulkcamdrv/jpeg/JpegDecoder.h"
#include "platform/testing/MjpegEncoder.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace jpegtest {

// Packed BGR with smooth areas (blocks with only a DC term) and textured ones.
std::vector<uint8_t> cameraPicture(int width, int height);

std::vector<uint8_t> cameraFrame(int width, int height, Chroma chroma, RestartMarkers restarts);

// The byte a test fills the output buffer with before a decode, to see what was written.
constexpr uint8_t kUnwritten = 0xA5;

struct Decoded {
    bool ok = false;
    JpegError error = JpegErrorNone;
    size_t decodedSize = 0;
    std::vector<uint8_t> planes; // the whole buffer, capacity bytes
};

// Decodes with a decoder of its own (default tables) into a buffer of exactly capacity bytes.
Decoded decodeWithDriver(const std::vector<uint8_t>& frame, size_t capacity);
// Decodes with the decoder given, which keeps its tables from earlier frames.
Decoded decodeWithDriver(JpegDecoder* decoder, const std::vector<uint8_t>& frame, size_t capacity);

// A decoder with its default tables, freed by the deleter.
struct DecoderDeleter {
    void operator()(JpegDecoder* decoder) const { JpegDecoderDestroy(decoder); }
};
using DecoderPtr = std::unique_ptr<JpegDecoder, DecoderDeleter>;
DecoderPtr makeDecoder();

// libjpeg-turbo's planes (tjDecompressToYUV2), laid out as the driver's decoder lays them
// out; empty when it refuses the frame.
std::vector<uint8_t> decodeWithTurbo(const std::vector<uint8_t>& frame);

// The largest difference between two planar pictures of the same size.
int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);

constexpr size_t kNoMarker = SIZE_MAX;

// Position of the first marker FF code at or after from, kNoMarker when there is none.
size_t findMarker(const std::vector<uint8_t>& frame, uint8_t code, size_t from = 0);
// The positions of the restart markers, in order.
std::vector<size_t> restartMarkers(const std::vector<uint8_t>& frame);
// The frame without its segments of this marker code.
std::vector<uint8_t> withoutSegments(const std::vector<uint8_t>& frame, uint8_t code);

} // namespace jpegtest
