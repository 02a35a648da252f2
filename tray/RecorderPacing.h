#pragma once
// The arithmetic of the 10 ms pacing tick of the screen recorder: when a frame is due, the
// seconds the recording panel shows, and which digit groups of its time display to repaint.

#include "platform/base/WinTypes.h"

#include <optional>

namespace tray {

inline constexpr UINT kPacingTimer = 2417;
inline constexpr UINT kPacingMs = 10;
// The frame interval the warm-up recording leaves in force.
inline constexpr DWORD kFrameIntervalMs = 33;

// A frame is due when (now - start) / interval, in unsigned milliseconds of the tick count
// (so a wrapped tick count still counts forward), is not below the frames counted so far.
bool FrameIsDue(DWORD now, DWORD start, DWORD intervalMs, DWORD dueFrames);

// Whole seconds recorded: (now - start - paused) / 1000.
int ElapsedSeconds(DWORD now, DWORD start, DWORD pausedMs);

// The time display as last shown (each group -1 before the first showing).
class ShownRecordingTime {
public:
    // Shows seconds; the rectangle of the recording panel to repaint from the first changed
    // group (x 22 hours, 52 minutes, 82 seconds) to x 124, y 60 to 100, or nothing when no
    // group changed.
    std::optional<RECT> Show(int seconds);

    int Hours() const { return m_hours; }
    int Minutes() const { return m_minutes; }
    int Seconds() const { return m_seconds; }

private:
    int m_hours = -1;
    int m_minutes = -1;
    int m_seconds = -1;
};

} // namespace tray
