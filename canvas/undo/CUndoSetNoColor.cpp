/*
 * Swaps a recorded drawing flag with the graphic's own. The constructor and UndoAction test which
 * in the same way and must keep agreeing, or one flag's value would end up in the other.
 */
#include "canvas/undo/CUndoSetNoColor.h"

#include "canvas/graphics/Graphic.h"

#include <utility>

CUndoSetNoColor::CUndoSetNoColor(Graphic* graphic_, int which_)
    : graphic(graphic_)
    , which(which_)
    , draws(which_ == 1 ? graphic_->graphicData.drawsStroke : graphic_->graphicData.drawsFill)
{
    tip = QStringLiteral("Set No Color");
}

void CUndoSetNoColor::UndoAction()
{
    BOOL& current = which == 1 ? graphic->graphicData.drawsStroke : graphic->graphicData.drawsFill;
    std::swap(draws, current);
    graphic->subjectDidChanged();
}

void CUndoSetNoColor::RedoAction()
{
    UndoAction();
}
