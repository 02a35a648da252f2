#include "canvas/CUndoResize.h"

#include "canvas/Graphic.h"

CUndoResize::CUndoResize(Graphic* graphic_, int handle_, paint::PointF point_)
    : graphic(graphic_)
    , handle(handle_)
    , point(point_)
{
    tip = QStringLiteral("Resize");
}

void CUndoResize::UndoAction()
{
    graphic->resizeStarting = 1;
    graphic->Resize(point, handle);
    point = graphic->resizeStartPoint;
    graphic->subjectDidChanged();
}

void CUndoResize::RedoAction()
{
    UndoAction();
}
