/*
 * Trades the recorded stroke width for the current one, going through the graphic's setter instead
 * of swapping the field.
 */
#include "canvas/undo/CUndoChangeLineThickness.h"

#include "canvas/graphics/Graphic.h"

#include <utility>

CUndoChangeLineThickness::CUndoChangeLineThickness(Graphic* graphic_)
    : graphic(graphic_)
    , strokeWidth(graphic_->graphicData.strokeWidth)
{
    tip = QStringLiteral("Change Line Thickness");
}

void CUndoChangeLineThickness::UndoAction()
{
    // Read before the setter overwrites it.
    float current = graphic->graphicData.strokeWidth;
    graphic->SetStrokeWdith(strokeWidth);
    strokeWidth = current;
}

void CUndoChangeLineThickness::RedoAction()
{
    UndoAction();
}
