/*
 * Mirroring twice restores the graphic, so undo and redo are the same call.
 */
#include "canvas/undo/CUndoMirror.h"

#include "canvas/graphics/Graphic.h"

#include <utility>

CUndoMirror::CUndoMirror(Graphic* graphic_)
    : graphic(graphic_)
{
    tip = QStringLiteral("Mirror");
}

void CUndoMirror::UndoAction()
{
    graphic->Mirror();
}

void CUndoMirror::RedoAction()
{
    UndoAction();
}
