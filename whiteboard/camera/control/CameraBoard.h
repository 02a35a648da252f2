#pragma once
// What the camera controller asks of the board it serves: the window its messages stand over,
// the floating-panel group its panels join, and the page the camera pictures go to. The
// whiteboard's side is the application's; every call runs on the UI thread.

#include "platform/base/WinTypes.h"

class CLxBaseDialog;
class CWnd;

class CameraBoard {
public:
    virtual ~CameraBoard() = default;

    // The board's main window; null while none is open.
    virtual CWnd* MainWindow() = 0;
    // A camera panel made at start: the board's keys pressed on it go to the board; a floating
    // one joins the group the board hides, minimises and restores together.
    virtual void RegisterPanel(CLxBaseDialog& panel, bool floating) = 0;

    // A still of that size on the current page (a new page first when asked), at the page's
    // next insertion offset.
    virtual void InsertCameraSnapshot(bool newPage, SIZE size) = 0;
    // A live camera picture on the current page.
    virtual void InsertCameraPicture() = 0;
    // The current page holds a camera picture; it redraws (its frozen mark changed).
    virtual bool PageHasCameraGraphic() = 0;
    virtual void CameraGraphicChanged() = 0;
    // The current page is a shared page's client copy, where a camera picture stays local.
    virtual bool OnSharedClientPage() = 0;
    // No further document window is open.
    virtual bool OnlyFirstFrame() = 0;
    // The camera tool, which shows the camera panel.
    virtual void SelectCameraTool() = 0;
    // The menu panel reads its states again.
    virtual void RefreshMenuState() = 0;
};
