/*
 * Swaps the recorded line style with the current one; the constructor reads the graphic, so the
 * step must exist before the style changes.
 */
#include "canvas/undo/CUndoChangeLineStyle.h"

#include "canvas/graphics/Graphic.h"

#include <utility>

CUndoChangeLineStyle::CUndoChangeLineStyle(Graphic* graphic_)
    : graphic(graphic_)
    , lineStyle(graphic_->graphicData.lineStyle)
{
    tip = QStringLiteral("Change Line Style");
}

void CUndoChangeLineStyle::UndoAction()
{
    std::swap(lineStyle, graphic->graphicData.lineStyle);
    graphic->subjectDidChanged();
}

void CUndoChangeLineStyle::RedoAction()
{
    UndoAction();
}
