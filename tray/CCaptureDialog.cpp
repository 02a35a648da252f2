/*
 * Tells a click from a drag: OnMouseMove notes whether the pointer ever left its start point, and
 * OnLButtonUp cancels when it did not.
 */
#include "tray/CCaptureDialog.h"

#include "platform/ui/WindowMessages.h"

namespace tray {

CCaptureDialog::CCaptureDialog(CCaptureSelectionDialog& selection)
    : ::CCaptureDialog(selection)
{
    // Routed through the Escape path, so m_pfnCancelled fires for this cancel too.
    selection.m_pfnCancel = [this] { OnKeyDown(VK_ESCAPE, 1, 0); };
}

void CCaptureDialog::OnLButtonDown(UINT flags, POINT point)
{
    m_bMoved = false;
    ::CCaptureDialog::OnLButtonDown(flags, point);
}

void CCaptureDialog::OnMouseMove(UINT flags, POINT point)
{
    ::CCaptureDialog::OnMouseMove(flags, point);
    // The flag stays set when the pointer returns to its start, so a round trip still counts as a
    // drag.
    if (m_ptStart.x != -1 && (m_ptCurrent.x != m_ptStart.x || m_ptCurrent.y != m_ptStart.y))
        m_bMoved = true;
}

void CCaptureDialog::OnLButtonUp(UINT flags, POINT point)
{
    if (m_ptStart.x != -1 && !m_bMoved) {
        Cancel();
        if (m_pfnCancelled)
            m_pfnCancelled();
        return;
    }
    ::CCaptureDialog::OnLButtonUp(flags, point);
}

void CCaptureDialog::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    if (key != VK_ESCAPE)
        return ::CCaptureDialog::OnKeyDown(key, repeat, flags);
    Cancel();
    if (m_pfnCancelled)
        m_pfnCancelled();
}

} // namespace tray
