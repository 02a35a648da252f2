/*
 * Fills the ground only for a solid brush, then lets the base class draw over it.
 */
#include "whiteboard/shell/controls/text/CStaticTrans.h"

#include <QPainter>

BOOL CStaticTrans::OnEraseBkgnd(QPainter&)
{
    return TRUE;
}

void CStaticTrans::OnPaint(QPainter& dc)
{
    const QBrush& brush = CtlColor(dc);
    if (brush.style() != Qt::NoBrush)
        dc.fillRect(QRect(0, 0, GetClientRect().Width(), GetClientRect().Height()), brush);
    CStatic::OnPaint(dc);
}
