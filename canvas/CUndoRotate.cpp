/*
 * Undoes a rotation by exchanging the stored angle with the graphic's current one, so the same
 * exchange also redoes it.
 */
#include "canvas/CUndoRotate.h"

#include "canvas/Graphic.h"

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
