/*
 * Turns a pair of colour fields into painter settings and a brush, and asks a parent to repaint
 * behind a control.
 */
#include "whiteboard/shell/controls/text/TransparentColors.h"

#include "platform/ui/CWnd.h"

#include <QPainter>
#include <QWidget>

const QBrush& TransparentColors::CtlColor(QPainter& dc)
{
    if (m_crBack == kTransparentBack) {
        m_brush = QBrush(Qt::NoBrush);
        dc.setBackgroundMode(Qt::TransparentMode);
    } else {
        m_brush = QBrush(QColor(GetRValue(m_crBack), GetGValue(m_crBack), GetBValue(m_crBack)));
        dc.setBackgroundMode(Qt::OpaqueMode);
        dc.setBackground(m_brush);
    }
    dc.setPen(QColor(GetRValue(m_crText), GetGValue(m_crText), GetBValue(m_crText)));
    return m_brush;
}

void RedrawParentBehind(CWnd& control)
{
    CWnd* parent = control.GetParent();
    if (!parent || !parent->GetWidget() || !control.GetWidget())
        return;
    // The geometry is in the parent's coordinates, as its update needs; 100 by 20 at (10, 10)
    // becomes 96 by 16 at (12, 12).
    const QRect behind = control.GetWidget()->geometry().adjusted(2, 2, -2, -2);
    parent->GetWidget()->update(behind);
}
