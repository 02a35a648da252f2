/*
 * Shows a text link whose colour and cursor follow the mouse, and opens its address on a press.
 * OnMouseMove takes the mouse capture while the pointer is over the link, so that the move that
 * leaves it still arrives and ends the hover. The hover and visited flags persist between events,
 * and OnPaint takes its colour from them through TextColour.
 */
#include "support/skin/ZynHyperlink.h"

#include "platform/shell/LinkOpener.h"
#include "platform/ui/ColorRef.h"
#include "support/skin/SkinWidget.h"

#include <QPainter>
#include <QWidget>

SKINKIT_BEGIN

ZynHyperlink::ZynHyperlink() = default;

ZynHyperlink::~ZynHyperlink()
{
    DestroyWindow();
}

COLORREF ZynHyperlink::TextColour() const
{
    // Hover outranks visited, so a visited link still lights up.
    if (m_bHover)
        return m_crHover;
    return m_bVisited ? m_crVisited : m_crNormal;
}

void ZynHyperlink::OnMouseMove(UINT, POINT point)
{
    const RECT client = GetClientRect();
    // The right and bottom edges lie outside: at width 100, x 99 is over the link and 100 is not.
    const bool over = point.x >= 0 && point.x < client.right && point.y >= 0 && point.y < client.bottom;
    if (over) {
        SetCapture(*this);
        m_bHover = 1;
    } else {
        ReleaseCapture(*this);
        m_bHover = 0;
    }
    SetCursorForHover();
    Invalidate();
    UpdateWindow();
}

// The static's click notice comes with the press.
void ZynHyperlink::OnLButtonDown(UINT, POINT)
{
    if (!m_strURL.isEmpty())
        shell::OpenLink(m_strURL);
    m_bVisited = 1;
    Invalidate();
}

void ZynHyperlink::OnPaint(QPainter& dc)
{
    const RECT area = GetClientRect();
    dc.setBackgroundMode(Qt::TransparentMode);
    const COLORREF colour = TextColour();
    dc.setPen(ColorRefToQColor(colour));
    dc.drawText(QRect(0, 0, area.Width(), area.Height()), Qt::AlignLeft | Qt::AlignVCenter, GetWindowText());
}

// A hollow brush: the parent shows through around the text.
BOOL ZynHyperlink::OnEraseBkgnd(QPainter&)
{
    return TRUE;
}

void ZynHyperlink::SetCursorForHover()
{
    QWidget* widget = GetWidget();
    if (!widget)
        return;
    if (m_bHover)
        widget->setCursor(m_hCursor);
    else
        widget->unsetCursor();
}

SKINKIT_END
