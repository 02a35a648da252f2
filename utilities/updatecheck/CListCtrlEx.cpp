/*
 * Replaces the text of unfinished rows' progress cells with a bar; other cells keep the base
 * class's drawing.
 */
#include "utilities/updatecheck/CListCtrlEx.h"

#include <QPainter>

void CListCtrlEx::DrawSubItem(QPainter& dc, int item, int subItem, const RECT& rect)
{
    if (subItem != kProgressColumn || GetItemText(item, subItem).trimmed() == QStringLiteral("Complete")) {
        CListCtrl::DrawSubItem(dc, item, subItem, rect);
        return;
    }
    // One pixel inside at top and bottom, four short of the column's right edge.
    const QRect bar(
        rect.left + 1, rect.top + 2, std::max(0, int(rect.Width()) - 5), std::max(0, int(rect.Height()) - 5));
    // Text that is no number counts as 0, so the bar stays empty.
    const int percent = std::clamp(GetItemText(item, kPercentColumn).toInt(), 0, 100);
    dc.fillRect(bar, QColor(0xE6, 0xE6, 0xE6));
    dc.fillRect(
        QRect(bar.left(), bar.top(), bar.width() * percent / 100, bar.height()), QColor(0x06, 0xB0, 0x25));
    // drawRect's outline reaches one pixel past its rectangle, hence the shrink.
    dc.setPen(QColor(0xBC, 0xBC, 0xBC));
    dc.drawRect(bar.adjusted(0, 0, -1, -1));
}
