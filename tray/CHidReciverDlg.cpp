/*
 * Polls the frame on a repeating timer until the receiver is present or already open, or until
 * StopWaiting ends the wait.
 */
#include "tray/CHidReciverDlg.h"

#include "tray/CMainFrame.h"

CHidReciverDlg::CHidReciverDlg(CMainFrame& frame)
    : m_frame(frame)
{
}

bool CHidReciverDlg::CreateHidden()
{
    return CreateEx(0, QString(), QString(), WS_POPUP, RECT{0, 0, 1, 1}, nullptr, 0);
}

void CHidReciverDlg::WaitForReceiver()
{
    SetTimer(kLookTimer, kLookMs);
}

void CHidReciverDlg::StopWaiting()
{
    KillTimer(kLookTimer);
}

void CHidReciverDlg::OnTimer(UINT_PTR id)
{
    if (id != kLookTimer)
        return CWnd::OnTimer(id);
    // The receiver may have been opened by another path between two ticks.
    if (m_frame.m_bReceiverOpen) {
        KillTimer(kLookTimer);
        return;
    }
    if (!m_frame.ReceiverPresent())
        return;
    KillTimer(kLookTimer);
    m_frame.OpenReceiver();
    if (!m_frame.m_bReceiverOpen)
        return;
    // Reached only with the receiver open, which the speed question needs.
    m_frame.LoadButtonFunctions();
    m_frame.AskPointerSpeed();
}
