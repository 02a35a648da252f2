#pragma once
// What the video control panel asks of the running whiteboard: the current page (whose active
// video it plays), the view of the current pane (which takes the Delete key and whose window
// the Windows Media painter repaints), and the main window's counter of video timer numbers.
// The program gives the one real implementation.

#include "platform/base/WinTypes.h"

class Canvas;
class CWnd;

class VideoCtrlPanelHost {
public:
    virtual ~VideoCtrlPanelHost() = default;

    // The shell's current page; null when none.
    virtual Canvas* CurrentPage() = 0;
    // The whiteboard view of the current pane; null when none.
    virtual CWnd* CurrentView() = 0;
    // The next number of the counter that starts at 1000.
    virtual UINT NextVideoTimerNumber() = 0;
};
