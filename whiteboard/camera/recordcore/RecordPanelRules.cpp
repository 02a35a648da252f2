/*
 * Stateless predicates over one State snapshot, so an answer holds only as long as the snapshot is
 * current.
 */
#include "whiteboard/camera/recordcore/RecordPanelRules.h"

namespace recordrules {

bool CameraShortcutEnabled(const State& s)
{
    return s.mainWindow && !s.cameraRecording;
}

bool ScreenShortcutEnabled(const State& s, bool current)
{
    if (!s.mainWindow || s.screenRecording)
        return false;
    if (s.cameraRecording)
        return current;
    return true;
}

bool PageRecordAllowed(const State& s)
{
    return s.mainWindow && !s.desktopMode;
}

bool ScreenRecordCanStart(const State& s, bool pageMode)
{
    if (s.screenRecording)
        return false;
    if (!pageMode)
        return true;
    // mainFrames includes the first window, so page mode needs at least 2. Desktop mode is left to
    // PageRecordAllowed.
    return s.mainFrames > 1 && s.currentPage;
}

bool CaptureCanRun(const State& s)
{
    return s.mainWindow && s.currentView;
}

} // namespace recordrules
