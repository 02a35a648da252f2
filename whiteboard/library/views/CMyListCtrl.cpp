/*
 * Holds a wheel turn for the parent and keeps a tooltip in step with the mouse. WindowProc stores
 * the turn and sends the parent a wheel message, and the parent can fetch the amount through
 * TakeWheelDelta during that call. OnMouseMove and OnMouseLeave update hoveredItem_, one value
 * shared by the lists.
 */
#include "whiteboard/library/views/CMyListCtrl.h"

#include "whiteboard/library/views/LibraryMessages.h"

#include <QWidget>

int CMyListCtrl::hoveredItem_ = -1;

short CMyListCtrl::TakeWheelDelta()
{
    // Reading clears the value, so a second call before the next turn returns 0.
    const short delta = wheelDelta_;
    wheelDelta_ = 0;
    return delta;
}

QString CMyListCtrl::TooltipText() const
{
    return GetWidget() ? GetWidget()->toolTip() : QString();
}

void CMyListCtrl::SetTooltip(const QString& text)
{
    if (QWidget* widget = GetWidget())
        widget->setToolTip(text);
}

LRESULT CMyListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MOUSEWHEEL) {
        // Kept before the parent is told, so that it finds the delta when it collects.
        wheelDelta_ = short(HIWORD(wParam));
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_MOUSEWHEEL, 0, 0);
        return TRUE; // the list itself never scrolls
    }
    return CListCtrl::WindowProc(message, wParam, lParam);
}

bool CMyListCtrl::OnBeginTrack(int)
{
    return false;
}

void CMyListCtrl::OnColumnClick(int) { }

void CMyListCtrl::OnMouseMove(UINT flags, POINT point)
{
    CListCtrl::OnMouseMove(flags, point);
    const int item = HitTest(point);
    hoveredItem_ = item;
    if (item < 0) {
        // An empty text takes the old tooltip away.
        SetTooltip(QString());
        return;
    }
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_LIBRARY_PAGE_SCRUB, 0, 0);
    SetTooltip(GetItemText(item, 0));
}

void CMyListCtrl::OnMouseLeave()
{
    hoveredItem_ = -1;
    SetTooltip(QString());
}
