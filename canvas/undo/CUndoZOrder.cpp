/*
 * Swaps the whole child vector with the recorded one, so a second call reverses the first. The
 * change is announced only after the lock is released.
 */
#include "canvas/undo/CUndoZOrder.h"

#include "canvas/graphics/Graphic.h"

CUndoZOrder::CUndoZOrder(Graphic* parent)
    : graphic(parent)
    , subgraphics(parent->subgraphics)
{
    tip = QStringLiteral("Change Order");
}

void CUndoZOrder::UndoAction()
{
    {
        CriticalSectionGuard guard(*graphic->lock);
        subgraphics.swap(graphic->subgraphics);
    }
    graphic->subjectDidChanged();
}

void CUndoZOrder::RedoAction()
{
    UndoAction();
}
