/*
 * Arithmetic behind a media preview, free of any window or player. A path's ending gives a kind,
 * and playback time converts to and from a slider position. The step functions work on times or
 * frames and return a Step that either asks for a rewind or carries the target and the slider's
 * move.
 */
#include "whiteboard/library/views/MediaPreviewRules.h"

namespace MediaPreview {

Kind KindOf(const QString& path)
{
    const QString end = path.right(4).toLower();
    if (end == QLatin1String(".wmv"))
        return Kind::WindowsMedia;
    if (end == QLatin1String(".avi"))
        return Kind::Avi;
    if (end == QLatin1String(".flv"))
        return Kind::Flash;
    if (end == QLatin1String(".wma") || end == QLatin1String(".mp3"))
        return Kind::Sound;
    return Kind::None;
}

std::optional<int> SliderPosition(uint64_t elapsed, uint64_t duration, bool broadcast)
{
    if (elapsed == kNoTimeYet || broadcast || duration == 0)
        return std::nullopt;
    // Past the end a last sample may report a time beyond the duration.
    const uint64_t position = elapsed >= duration ? kSliderRange : elapsed * kSliderRange / duration;
    return int(position);
}

uint64_t SliderTime(int position, uint64_t duration)
{
    return position <= 0 ? 0 : uint64_t(position) * duration / kSliderRange;
}

Step StepForwardTime(uint64_t sliderTime, uint64_t duration)
{
    const uint64_t to = sliderTime + kStepTime;
    if (duration == 0 || to >= duration)
        return {true, 0, 0};
    // In a two-minute file of 1200000000 units, a step moves the slider 300000000 * 1000 /
    // 1200000000 = 250 places.
    return {false, to, int(kStepTime * kSliderRange / duration)};
}

Step StepBackTime(uint64_t sliderTime, uint64_t duration)
{
    // Times are unsigned, so this test must come before the subtraction below, which would
    // otherwise wrap to a huge time.
    if (sliderTime <= kStepTime || duration == 0)
        return {true, 0, 0};
    return {false, sliderTime - kStepTime, -int(kStepTime * kSliderRange / duration)};
}

Step StepForwardFrame(int frame, int frames)
{
    const int to = frame + kStepFrames;
    if (to >= frames)
        return {true, 0, 0};
    return {false, uint64_t(to), kStepFrames};
}

Step StepBackFrame(int frame)
{
    if (frame <= kStepFrames)
        return {true, 0, 0};
    return {false, uint64_t(frame - kStepFrames), -kStepFrames};
}

int VolumeLevel(int position, int minimum, int maximum)
{
    return maximum - minimum - position;
}

} // namespace MediaPreview
