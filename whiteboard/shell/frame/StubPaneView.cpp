#include "whiteboard/shell/frame/StubPaneView.h"

#include <QPainter>
#include <QWidget>

StubPaneView::StubPaneView(IPaneDocument* document)
    : document_(document)
{
}

BOOL StubPaneView::OnEraseBkgnd(QPainter& dc)
{
    dc.fillRect(GetWidget()->rect(), Qt::white);
    return TRUE;
}
