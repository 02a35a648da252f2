/*
 * Offsets the graphic by the recorded corner minus the current one, then records the corner it
 * left: from X 30 back to 10 is -20.
 */
#include "canvas/undo/CUndoMove.h"

#include "canvas/graphics/Graphic.h"

#include <utility>

CUndoMove::CUndoMove(Graphic* graphic_, paint::PointF corner_)
    : graphic(graphic_)
    , corner(corner_)
{
    tip = QStringLiteral("Move");
}

void CUndoMove::UndoAction()
{
    paint::PointF current(graphic->frame.X, graphic->frame.Y);
    graphic->Offset(corner.X - current.X, corner.Y - current.Y);
    corner = current;
}

void CUndoMove::RedoAction()
{
    UndoAction();
}
