#pragma once
// The rules of the library's media preview that need no window: the kind of a file by its
// extension, the seek slider's position and time, the steps back and forward, and the volume
// slider's level. Windows Media times are in 100-nanosecond units; the slider runs 0 to 1000.

#include <QString>
#include <cstdint>
#include <optional>

namespace MediaPreview {

enum class Kind { None = -1, WindowsMedia = 0, Avi = 1, Flash = 2, Sound = 3 };

inline constexpr int kSliderRange = 1000;
inline constexpr uint64_t kStepTime = 300000000; // 30 seconds
inline constexpr int kStepFrames = 500;
// What a reader's elapsed time holds from its start until it reports a time.
inline constexpr uint64_t kNoTimeYet = (uint64_t(1) << 32) | 0x23456789u;

// By the last four characters, any case; None for every other file.
Kind KindOf(const QString& path);

// The seek slider for the elapsed time; nothing before the first time, for a broadcast or
// without a duration.
std::optional<int> SliderPosition(uint64_t elapsed, uint64_t duration, bool broadcast);
uint64_t SliderTime(int position, uint64_t duration);

// Where a step goes. rewind: back to the start, and a step forward that ran past the end also
// pauses there.
struct Step {
    bool rewind = false;
    uint64_t to = 0; // a time or a frame
    int sliderMove = 0; // how far the slider moves when paused
};
Step StepForwardTime(uint64_t sliderTime, uint64_t duration);
Step StepBackTime(uint64_t sliderTime, uint64_t duration);
Step StepForwardFrame(int frame, int frames);
Step StepBackFrame(int frame);

// The level the volume slider stands for: its top is loud.
int VolumeLevel(int position, int minimum, int maximum);

} // namespace MediaPreview
