#pragma once
// What every reader of this layer shares over FFmpeg: its log kept quiet (files are outside
// input; their faults come back as results, not as console noise), a ceiling on any one
// allocation, and its error texts.

#include <cstddef>
#include <string>

namespace media {

// No single allocation of FFmpeg's may exceed this: a file's header can claim sizes that the
// demuxers allocate before they read. Above the largest frame plane any user decodes.
inline constexpr size_t kMaxFfmpegAllocation = 128u << 20;

// Once per process, before the first file opens; further calls do nothing.
void PrepareFfmpeg();

// FFmpeg's text for an AVERROR code.
std::string FfmpegErrorText(int error);

} // namespace media
