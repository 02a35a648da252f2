/*
 * Hides the frame on each guard tick; if it still shows, it is hidden once more and the timer runs
 * on, otherwise the timer ends.
 */
#include "tray/CQuor_StartupView.h"

namespace tray {

CQuor_StartupView::CQuor_StartupView(CWnd& frame)
    : m_frame(frame)
{
}

bool CQuor_StartupView::CreateView()
{
    return CreateEx(0, QString(), QString(), WS_POPUP, RECT{0, 0, 1, 1}, nullptr, 0);
}

void CQuor_StartupView::OnTimer(UINT_PTR id)
{
    if (id != kGuardTimer)
        return CWnd::OnTimer(id);
    m_frame.ShowWindow(SW_HIDE);
    if (m_frame.IsWindowVisible())
        m_frame.ShowWindow(SW_HIDE);
    else
        KillTimer(kGuardTimer);
}

} // namespace tray
