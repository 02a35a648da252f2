#pragma once
// The hidden window that waits for a freshly plugged receiver: the arrival notice comes before
// its hidraw nodes can be opened, so it looks again on a short timer and opens the receiver
// on the main frame once its collections are there.

#include "platform/ui/CWnd.h"

class CMainFrame;

class CHidReciverDlg : public CWnd {
public:
    static constexpr UINT_PTR kLookTimer = 1;
    static constexpr UINT kLookMs = 200;

    explicit CHidReciverDlg(CMainFrame& frame);

    bool CreateHidden();
    // After an arrival notice of the receiver while it is closed.
    void WaitForReceiver();
    // After its removal notice.
    void StopWaiting();
    bool Waiting() const { return HasTimer(kLookTimer); }

protected:
    void OnTimer(UINT_PTR id) override;

private:
    CMainFrame& m_frame;
};
