/*
 * Sets the flag from the value recorded at construction instead of swapping, so repeating either
 * direction gives the same result.
 */
#include "canvas/undo/CUndoInfiniteClone.h"

#include "canvas/graphics/Graphic.h"

#include <utility>

CUndoInfiniteClone::CUndoInfiniteClone(Graphic* graphic_)
    : graphic(graphic_)
    , infiniteClone(graphic_->infiniteClone)
{
    tip = QStringLiteral("Infinite Clone");
}

void CUndoInfiniteClone::UndoAction()
{
    graphic->infiniteClone = infiniteClone;
}

void CUndoInfiniteClone::RedoAction()
{
    graphic->infiniteClone = !infiniteClone;
}
