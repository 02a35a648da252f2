/*
 * Paints a push button whose edge shows its state, and reports its text for measuring. DrawItem
 * draws the edge from m_bPressed and then the text inside it; the field is plain, so whoever
 * changes it has to invalidate the button.
 */
#include "pentools/pointerspeed/COwnerDrawBtn.h"

#include "platform/ui/TextFit.h"

#include <QPainter>
#include <QWidget>

namespace {

constexpr int kTextFlags = Qt::AlignCenter | Qt::TextSingleLine;

// Swapping the light and dark colours between the two corners makes the button look raised or
// sunken. The grey inner line goes on the dark side: top and left when sunken, bottom and right
// when raised.
void drawEdge(QPainter& dc, const QRect& box, bool sunken)
{
    const QColor light(0xFF, 0xFF, 0xFF);
    const QColor shadow(0xA0, 0xA0, 0xA0);
    const QColor dark(0x69, 0x69, 0x69);
    const QColor& topLeft = sunken ? dark : light;
    const QColor& bottomRight = sunken ? light : dark;
    dc.fillRect(box, QColor(0xF0, 0xF0, 0xF0));
    dc.setPen(topLeft);
    dc.drawLine(box.topLeft(), box.topRight());
    dc.drawLine(box.topLeft(), box.bottomLeft());
    dc.setPen(bottomRight);
    dc.drawLine(box.bottomLeft(), box.bottomRight());
    dc.drawLine(box.topRight(), box.bottomRight());
    dc.setPen(shadow);
    const QRect inner = box.adjusted(1, 1, -1, -1);
    if (sunken) {
        dc.drawLine(inner.topLeft(), inner.topRight());
        dc.drawLine(inner.topLeft(), inner.bottomLeft());
    } else {
        dc.drawLine(inner.bottomLeft(), inner.bottomRight());
        dc.drawLine(inner.topRight(), inner.bottomRight());
    }
}

} // namespace

std::vector<ShownText> COwnerDrawBtn::ShownTexts() const
{
    const RECT client = GetClientRect();
    // Two pixels on each side are left to the edge, so a 90 by 30 button offers its text 86 by 26.
    return {TextFit::Fit(GetWindowText(), GetWidget() ? GetWidget()->font() : QFont(),
        QRect(2, 2, client.Width() - 4, client.Height() - 4), kTextFlags, false)};
}

void COwnerDrawBtn::DrawItem(DRAWITEMSTRUCT* item)
{
    QPainter& dc = *item->hDC;
    const QRect box(item->rcItem.left, item->rcItem.top, item->rcItem.Width() - 1, item->rcItem.Height() - 1);
    drawEdge(dc, box, m_bPressed);
    dc.setPen(Qt::black);
    TextFit::Draw(dc, box.adjusted(2, 2, -2, -2), kTextFlags, GetWindowText(), false);
}
