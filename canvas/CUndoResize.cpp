#include "canvas/CUndoResize.h"

#include "canvas/Graphic.h"
#include "canvas/LargeImageGraphic.h"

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
    // A large picture recomputes its visible part in Resize; the drag it stood for is over.
    if (graphic->type == GRAPHIC_LARGE_IMAGE)
        static_cast<LargeImageGraphic*>(graphic)->SetMovingState(0);
    graphic->subjectDidChanged();
}

void CUndoResize::RedoAction()
{
    UndoAction();
}
