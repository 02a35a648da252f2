/*
 * Swaps one colour of a graphic with the recorded one, so after a call the step holds the colour
 * for the opposite direction.
 */
#include "canvas/undo/CUndoChangeColor.h"

#include "canvas/graphics/Graphic.h"

#include <utility>

CUndoChangeColor::CUndoChangeColor(Graphic* graphic_, int which_)
    : graphic(graphic_)
    , which(which_)
    , color(which_ == 1 ? graphic_->graphicData.strokeColor : graphic_->graphicData.fillColor)
{
    tip = QStringLiteral("Change Color");
}

void CUndoChangeColor::UndoAction()
{
    // Must be a reference: the swap has to write into graphicData itself.
    uint32_t& current = which == 1 ? graphic->graphicData.strokeColor : graphic->graphicData.fillColor;
    std::swap(color, current);
    graphic->subjectDidChanged();
}

void CUndoChangeColor::RedoAction()
{
    UndoAction();
}
