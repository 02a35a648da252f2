/*
 * Swaps the recorded line end styles with the graphic's own, which leaves the replaced value in
 * the step and lets redo repeat the undo.
 */
#include "canvas/undo/CUndoChangeLineNode.h"

#include "canvas/graphics/Graphic.h"

#include <utility>

CUndoChangeLineNode::CUndoChangeLineNode(Graphic* graphic_)
    : graphic(graphic_)
    , lineEndStyles(graphic_->graphicData.lineEndStyles)
{
    tip = QStringLiteral("Change Line Node");
}

void CUndoChangeLineNode::UndoAction()
{
    std::swap(lineEndStyles, graphic->graphicData.lineEndStyles);
    graphic->subjectDidChanged();
}

void CUndoChangeLineNode::RedoAction()
{
    UndoAction();
}
