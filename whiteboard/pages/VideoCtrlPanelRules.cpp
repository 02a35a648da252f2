/*
 * Pure functions for play state, volume steps and media time; levels and times come from the
 * caller, and nothing is remembered here.
 */
#include "whiteboard/pages/VideoCtrlPanelRules.h"

namespace VideoCtrlRules {

PlayState NextState(PlayState state, Command command)
{
    switch (command) {
    case Command::PlayPause:
        return state == Playing ? Paused : Playing;
    case Command::Stop:
    case Command::End:
        return Stopped;
    case Command::ProgressReleased:
        return Playing;
    }
    return state;
}

std::optional<int> VolumeDown(int v)
{
    if (v < 0)
        return std::nullopt;
    const int n = v - kVolumeStep;
    return n > 0 ? n : 0;
}

std::optional<int> VolumeUp(int v)
{
    if (v > kVolumeMax)
        return std::nullopt;
    const int n = v + kVolumeStep;
    // Clamps at the top: 62000 + 4587 is 66587 and gives 65535.
    return n > kVolumeMax - 1 ? kVolumeMax : n;
}

int UnmuteLevel(std::optional<int> remembered)
{
    return remembered.value_or(kVolumePreset);
}

std::optional<int> MediaProgress(uint64_t elapsed, uint64_t duration)
{
    // Also prevents a division by zero and keeps the result within 0 to 1000.
    if (duration == 0 || elapsed > duration)
        return std::nullopt;
    return int(double(elapsed) * kMediaRange / double(duration));
}

uint64_t MediaSeekTime(uint64_t duration, int perMille)
{
    // Multiplying before dividing keeps the fraction: 250 of 10,000,000 units gives 2,500,000.
    // Negative positions count as 0.
    return duration * uint64_t(perMille < 0 ? 0 : perMille) / kMediaRange;
}

} // namespace VideoCtrlRules
