/*
 * Creates a pane as a visible child window and paints it all white, returning TRUE to report the
 * background as erased.
 */
#include "whiteboard/shell/frame/StubPaneView.h"

#include <QPainter>
#include <QWidget>

StubPaneView::StubPaneView(IPaneDocument* document)
    : document_(document)
{
}

bool StubPaneView::CreatePane(CWnd& parent, const RECT& rect, UINT id)
{
    return CreateEx(0, QString(), QString(), WS_CHILD | WS_VISIBLE, rect, &parent, id);
}

BOOL StubPaneView::OnEraseBkgnd(QPainter& dc)
{
    dc.fillRect(GetWidget()->rect(), Qt::white);
    return TRUE;
}
