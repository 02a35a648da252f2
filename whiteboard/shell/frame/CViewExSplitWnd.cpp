/*
 * Lets the base class draw each part, then covers split bars in white when there is a painter.
 */
#include "whiteboard/shell/frame/CViewExSplitWnd.h"

#include <QPainter>

void CViewExSplitWnd::OnDrawSplitter(QPainter* dc, ESplitType type, const RECT& rect)
{
    CSplitterWnd::OnDrawSplitter(dc, type, rect);
    if (dc && type == splitBar)
        dc->fillRect(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top), Qt::white);
}
