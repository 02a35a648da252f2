/*
 * Flips the graphic on both undo and redo; nothing is recorded, as a second flip cancels the
 * first.
 */
#include "canvas/undo/CUndoFlip.h"

#include "canvas/graphics/Graphic.h"

#include <utility>

CUndoFlip::CUndoFlip(Graphic* graphic_)
    : graphic(graphic_)
{
    tip = QStringLiteral("Flip");
}

void CUndoFlip::UndoAction()
{
    graphic->Flip();
}

void CUndoFlip::RedoAction()
{
    UndoAction();
}
