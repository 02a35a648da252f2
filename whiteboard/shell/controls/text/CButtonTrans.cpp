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
    const QBrush& brush = CtlColor(dc);
    if (brush.style() != Qt::NoBrush)
        dc.fillRect(area, brush);
    if (item->itemState & ODS_SELECTED)
        dc.fillRect(area, QColor(0, 0, 0, 0x20));
    dc.drawText(area, Qt::AlignCenter, GetWindowText());
}
