/*
 * Trades the recorded shape type for the current one through the graphic's getter and setter.
 */
#include "canvas/undo/CUndoChangeShape.h"

#include "canvas/shapes/ChangingShapeGraphic.h"

// shapeType is read through the member, so graphic must stay declared first.
CUndoChangeShape::CUndoChangeShape(Graphic* graphic_)
    : graphic(static_cast<ChangingShapeGraphic*>(graphic_))
    , shapeType(graphic->GetShapeType())
{
    tip = QStringLiteral("Change Shape");
}

void CUndoChangeShape::UndoAction()
{
    int current = graphic->GetShapeType();
    graphic->SetShapeType(shapeType);
    shapeType = current;
    graphic->subjectDidChanged();
}

void CUndoChangeShape::RedoAction()
{
    UndoAction();
}
