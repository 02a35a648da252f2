#pragma once
// Where the pen-receiver dialog hands what the receiver reports: the teacher pen's buttons
// and states to the menu panel's operations, every other report to the menu panel as message
// 9023. Called on the receiver thread.

#include "platform/base/WinTypes.h"

#include <QString>

class ReceiverDialogHost {
public:
    virtual ~ReceiverDialogHost() = default;

    // A window titled "DongleReceiver" exists: the tray holds the receiver.
    virtual bool TrayHoldsReceiver() = 0;
    virtual bool VideoPanelVisible() = 0;
    virtual void DoPenButtonFunction(int code) = 0;
    virtual void SendPresentationKey(int event) = 0;
    virtual void TeacherPenSeen() = 0;
    // 1, 2 or 3.
    virtual void SetPointerSpeedLevel(int level) = 0;
    // Posted as WM_RECEIVER_REPORT (9023) with this lParam.
    virtual void PostReport(LPARAM report) = 0;
    // The tray takes the receiver: it is told the main frame's window class.
    virtual void TellTrayTheMainFrameClass() = 0;
    // The receiver was opened or closed: what is usable only with it follows.
    virtual void ReceiverOpenChanged(bool open) = 0;
};
