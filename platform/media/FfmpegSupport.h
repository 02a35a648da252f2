#pragma once
// What every reader of this layer shares over FFmpeg: its log kept quiet (files are outside
// input; their faults come back as results, not as console noise) and its error texts.

#include <string>

namespace media {

// Once per process; further calls do nothing.
void QuietFfmpegLog();

// FFmpeg's text for an AVERROR code.
std::string FfmpegErrorText(int error);

} // namespace media
