/*
 * Draws a button's ground, pressed shade and caption itself, and passes each message to the shared
 * tooltip helper before the base class sees it. The erase step does nothing, so DrawItem alone
 * provides the ground.
 */
#include "whiteboard/shell/controls/text/CButtonTrans.h"

#include "whiteboard/shell/controls/text/ControlTooltip.h"

#include <QPainter>

CButtonTrans::CButtonTrans()
{
    m_crBack = RGB(243, 243, 243);
}

void CButtonTrans::SetTooltip(const QString& text)
{
    m_strTooltip = text;
    ControlTooltip::Set(m_tooltip, *this, text);
}

BOOL CButtonTrans::PreTranslateMessage(MSG* msg)
{
    ControlTooltip::Relay(m_tooltip, *this, m_strTooltip, *msg);
    return CButton::PreTranslateMessage(msg);
}

BOOL CButtonTrans::OnEraseBkgnd(QPainter&)
{
    return TRUE;
}

void CButtonTrans::DrawItem(DRAWITEMSTRUCT* item)
{
    QPainter& dc = *item->hDC;
    const QRect area(0, 0, item->rcItem.Width(), item->rcItem.Height());
    // Called before any text is drawn, because it also sets the painter's pen.
    const QBrush& brush = CtlColor(dc);
    if (brush.style() != Qt::NoBrush)
        dc.fillRect(area, brush);
    // The low four bits hold the button type; flags such as WS_VISIBLE must not take part in the
    // comparison.
    const DWORD kind = GetStyle() & 0xF;
    if (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX) {
        // A check box keeps its box; only the ground under it is this control's own.
        CButton::DrawItem(item);
        return;
    }
    // Black at alpha 32 of 255 darkens the default 243 to about 212.
    if (item->itemState & ODS_SELECTED)
        dc.fillRect(area, QColor(0, 0, 0, 0x20));
    TextFit::Draw(dc, area, Qt::AlignCenter, GetWindowText());
}

std::vector<ShownText> CButtonTrans::ShownTexts() const
{
    if (GetWindowText().isEmpty())
        return {};
    return {Caption()};
}
