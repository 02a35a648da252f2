/*
 * Swaps the recorded angle with the graphic's. The current angle is read before SetAngle so that
 * it can become the next record.
 */
#include "canvas/undo/CUndoRotate.h"

#include "canvas/graphics/Graphic.h"

#include <utility>

CUndoRotate::CUndoRotate(Graphic* graphic_, float angle_)
    : graphic(graphic_)
    , angle(angle_)
{
    tip = QStringLiteral("Rotate");
}

void CUndoRotate::UndoAction()
{
    float current = graphic->graphicData.angle;
    graphic->SetAngle(angle);
    angle = current;
}

void CUndoRotate::RedoAction()
{
    UndoAction();
}
