#pragma once
// What the recording and capture panels ask of the running whiteboard: its state for the
// enabling rules, pages, the recorded video placed on the page, the folder chooser and the
// captures into the page.

#include "platform/base/WinTypes.h"
#include "whiteboard/camera/recordcore/PanelRecorder.h"
#include "whiteboard/camera/recordcore/RecordPanelRules.h"

#include <QString>

class CWnd;

class RecPanelHost : public RecordFolderChooser {
public:
    virtual recordrules::State Now() = 0;
    // A new page after the current one in the main frame's current view.
    virtual void InsertNewPage() = 0;
    virtual void InsertVideoFile(const QString& path) = 0;
    // The camera records motion at its adapted rate; its XGA mode asks first.
    virtual bool AdaptMotionOn() = 0;
    // The main frame's current view shows what is recorded.
    virtual void RepaintCurrentView() = 0;

    // Captures into the page, each under the graphic-list lock.
    virtual void InsertScreenImage(bool newPage) = 0;
    virtual void InsertPageImage(bool newPage) = 0;
    virtual void InsertRegionImage(bool newPage, const RECT& region) = 0;
    // After a region capture the "capture1" start asked for: the main frame and the tool
    // panels are shown again.
    virtual void EndCaptureStart() = 0;
};
