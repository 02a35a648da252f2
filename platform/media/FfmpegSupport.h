#pragma once
// What every reader of this layer shares over FFmpeg: its log kept quiet (files are outside
// input; their faults come back as results, not as console noise), a ceiling on any one
// allocation, and its error texts.

#include "platform/media/FfmpegHelpers.h"

#include <cstddef>
#include <memory>
#include <string>

struct AVStream;

namespace media {

// No single allocation of FFmpeg's may exceed this: a file's header can claim sizes that the
// demuxers allocate before they read. Above the largest frame plane any user decodes.
inline constexpr size_t kMaxFfmpegAllocation = 128u << 20;

// Once per process, before the first file opens; further calls do nothing.
void PrepareFfmpeg();

using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecDeleter>;

// A single-threaded decoder for the stream that refuses frames of more than maxPixels; null
// when there is no decoder for it or it does not open.
CodecContextPtr OpenStreamDecoder(AVStream* stream, int64_t maxPixels);

// FFmpeg's text for an AVERROR code.
std::string FfmpegErrorText(int error);

} // namespace media
