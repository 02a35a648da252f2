/*
 * Works out from tick counts when the next frame is due and which part of the time display has
 * changed.
 */
#include "tray/RecorderPacing.h"

namespace tray {

bool FrameIsDue(DWORD now, DWORD start, DWORD intervalMs, DWORD dueFrames)
{
    if (intervalMs == 0)
        return false;
    // With 33 ms, 100 ms after the start gives 3, so a frame is due while at most 3 are counted;
    // the next waits until 132 ms.
    return DWORD(now - start) / intervalMs >= dueFrames;
}

int ElapsedSeconds(DWORD now, DWORD start, DWORD pausedMs)
{
    return int(DWORD(now - start - pausedMs) / 1000);
}

std::optional<RECT> ShownRecordingTime::Show(int seconds)
{
    const int tens = seconds / 36000;
    const int units = (seconds % 36000) / 3600;
    const int hours = tens * 10 + units;
    const int minutes = (seconds % 3600) / 60;
    const int secs = seconds % 60;
    // The leftmost changed group is enough, because the strip runs to the right edge: from 3599 to
    // 3600 seconds it starts at the hours.
    int from = -1;
    if (hours != m_hours)
        from = 22;
    else if (minutes != m_minutes)
        from = 52;
    else if (secs != m_seconds)
        from = 82;
    m_hours = hours;
    m_minutes = minutes;
    m_seconds = secs;
    if (from < 0)
        return std::nullopt;
    return RECT{from, 60, 124, 100};
}

} // namespace tray
