/*
 * Follows one corner drag from press to release: TakeNonClient starts it, NewPoint passes on only
 * moves to a new position, and End stops it and restores the cursor.
 */
#include "viewer/CornerDrag.h"

#include "platform/ui/CWnd.h"

#include <QWidget>

namespace viewer {

bool CornerDrag::TakeNonClient(CWnd& window, UINT message, LPARAM lParam, bool overCorner)
{
    if (message != WM_NCLBUTTONDOWN && message != WM_NCMOUSEMOVE)
        return false;
    QWidget* widget = window.GetWidget();
    if (!overCorner) {
        if (message == WM_NCMOUSEMOVE && !m_bResizing && widget)
            widget->unsetCursor();
        return false;
    }
    if (widget)
        widget->setCursor(Qt::SizeFDiagCursor);
    if (message == WM_NCLBUTTONDOWN) {
        m_bResizing = 1;
        // The casts keep the sign: a coordinate word of 0xFF9C is -100, as on a screen left of the
        // primary one.
        m_ptPress = POINT{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))};
    }
    return true;
}

bool CornerDrag::NewPoint(POINT point)
{
    if (!m_bResizing || (point.x == m_ptLast.x && point.y == m_ptLast.y))
        return false;
    m_ptLast = point;
    return true;
}

bool CornerDrag::End(CWnd& window)
{
    if (!m_bResizing)
        return false;
    m_bResizing = 0;
    // Forgets the last point, so the next drag's first move counts even where this one ended.
    m_ptLast = POINT{-999, -999};
    if (QWidget* widget = window.GetWidget())
        widget->unsetCursor();
    return true;
}

} // namespace viewer
