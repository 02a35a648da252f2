#pragma once
// Where the pen-receiver dialog hands what the receiver reports and what it asks of the
// program: the teacher pen's buttons to the menu panel's operations, the other reports to the
// menu panel as message 9023 (posted or sent), the tray launcher's hand-over, and what follows
// the receiver's opening and loss. Called on the receiver thread.

#include "platform/base/WinTypes.h"

#include <QString>
#include <vector>

class QuorPlus_HID;
struct PenReport;

class ReceiverDialogHost {
public:
    virtual ~ReceiverDialogHost() = default;

    // The shell's start-up has ended; reports before it are not looked at.
    virtual bool StartupComplete() = 0;
    // A window titled "DongleReceiver" exists: the tray launcher runs and takes the pens.
    virtual bool TrayHoldsReceiver() = 0;
    virtual bool VideoPanelVisible() = 0;
    virtual void DoPenButtonFunction(int code) = 0;
    virtual void SendPresentationKey(int event) = 0;
    // The teacher pen reported its status.
    virtual void TeacherPenSeen() = 0;
    // 1, 2 or 3.
    virtual void SetPointerSpeedLevel(int level) = 0;
    // Message 9023 to the menu panel: posted (the thread goes on), or sent (it waits until the
    // panel has handled it).
    virtual void PostReport(const PenReport& report) = 0;
    virtual void SendReport(const PenReport& report) = 0;
    // The main frame's window class name.
    virtual QString MainFrameClassName() = 0;
    // The hand-over text as WM_COPYDATA (dwData 0) to the window "DongleReceiver".
    virtual void SendToTray(const std::vector<BYTE>& payload) = 0;
    // The vote tool reads the receiver's table of bound pens (an opening's step), through the
    // receiver object on this thread.
    virtual void ReadPenTable(QuorPlus_HID& receiver) = 0;
    // The receiver was opened or lost: what is usable only with it follows.
    virtual void ReceiverOpenChanged(bool open) = 0;
};
