/*
 * Swaps the graphic's lock flags with the step's; the constructor takes the flags to restore from
 * its caller, not from the graphic.
 */
#include "canvas/undo/CUndoLock.h"

#include "canvas/graphics/Graphic.h"

#include <utility>

CUndoLock::CUndoLock(Graphic* graphic_, LockItem lockItem_)
    : graphic(graphic_)
    , lockItem(lockItem_)
{
}

void CUndoLock::UndoAction()
{
    std::swap(lockItem, graphic->lockItem);
    graphic->subjectDidChanged();
}

void CUndoLock::RedoAction()
{
    UndoAction();
}
