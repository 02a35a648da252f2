/*
 * Draws a button from three bitmaps and turns mouse messages into owner hooks. PreTranslateMessage
 * sees a message first, runs the hooks and feeds the tooltip; the mouse handlers then keep
 * m_bHover, from which DrawItem picks the bitmap.
 */
#include "whiteboard/shell/controls/CHoverButton.h"

#include "whiteboard/shell/controls/ToolBarCustomizer.h"

#include <QPainter>

namespace {

constexpr UINT kHoverTooltipId = 1;

} // namespace

void CHoverButton::DrawItem(DRAWITEMSTRUCT* item)
{
    const bool selected = (item->itemState & ODS_SELECTED) || (m_bCheckMode && m_bChecked);
    // Pressed or checked wins over hover.
    const QImage& bitmap = selected ? m_bmpSelected : m_bHover ? m_bmpHover : m_bmpNormal;
    if (!bitmap.isNull())
        item->hDC->drawImage(QPoint(0, 0), bitmap, QRect(0, 0, m_nWidth, m_nHeight));
}

void CHoverButton::OnMouseMove(UINT flags, POINT point)
{
    // Tracking is asked for once per visit; OnMouseLeave clears the flag so that the next visit
    // asks again.
    if (!m_bTracking) {
        TrackMouseEvent(TME_HOVER | TME_LEAVE, 1);
        m_bTracking = TRUE;
    }
    CButton::OnMouseMove(flags, point);
}

void CHoverButton::OnMouseHover(UINT, POINT)
{
    m_bHover = TRUE;
    Invalidate(true);
}

void CHoverButton::OnMouseLeave()
{
    m_bTracking = FALSE;
    m_bHover = FALSE;
    Invalidate(true);
}

BOOL CHoverButton::PreTranslateMessage(MSG* msg)
{
    // The text is refreshed while the tip is hidden, so a changed m_strTooltip appears the next
    // time it shows.
    if (msg->message == WM_MOUSEMOVE && m_tooltip.IsCreated() && !m_tooltip.IsWindowVisible()) {
        m_tooltip.UpdateTipText(m_strTooltip, this, kHoverTooltipId);
        if (GetParent())
            GetParent()->BringWindowToTop();
    }
    // A move with the left button down over this button counts as a drag and bypasses the filter.
    if (msg->message == WM_MOUSEMOVE && (msg->wParam & MK_LBUTTON) && msg->hwnd == this) {
        if (m_bDragEnabled && m_pfnOnDrag)
            m_pfnOnDrag(m_nUserData);
    } else if (FilterByMessage(*msg)) {
        return TRUE;
    }
    if (!m_tooltip.IsCreated()) {
        m_tooltip.Create(this);
        m_tooltip.Activate(false);
    }
    m_tooltip.RelayEvent(msg);
    return CButton::PreTranslateMessage(msg);
}

bool CHoverButton::FilterByMessage(const MSG& msg)
{
    switch (msg.message) {
    case WM_LBUTTONDOWN:
        // True swallows the press: the press hook, the tooltip and CButton do not get it.
        if (IsToolBarCustomizerShown() && m_bClickLock)
            return true;
        if (m_pfnOnPress)
            m_pfnOnPress();
        return false;
    case WM_MOUSELEAVE:
        if (m_tooltip.IsWindowVisible())
            m_tooltip.Hide();
        if (m_pfnOnLeave)
            m_pfnOnLeave();
        return false;
    case WM_LBUTTONUP:
        if (m_pfnOnRelease)
            m_pfnOnRelease();
        return false;
    default:
        return false;
    }
}
