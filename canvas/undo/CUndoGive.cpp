/*
 * Moves a graphic back to its old parent at the recorded position, or over to the new parent
 * again.
 */
#include "canvas/undo/CUndoGive.h"

#include "canvas/graphics/Graphic.h"

#include <algorithm>

CUndoGive::CUndoGive(Graphic* graphic_, Graphic* oldParent_, int index_, Graphic* newParent_)
    : graphic(graphic_)
    , oldParent(oldParent_)
    , index(index_)
    , newParent(newParent_)
{
}

void CUndoGive::UndoAction()
{
    newParent->RemoveGraphics(graphic);
    {
        // The old parent's list is changed only while its lock is held.
        CriticalSectionGuard guard(*oldParent->lock);
        auto& list = oldParent->subgraphics;
        if (index == -1)
            list.push_back(graphic);
        else
            list.insert(list.begin() + std::clamp(index, 0, int(list.size())), graphic);
    }
    // The insertion above touched only the list, so the links are set here.
    graphic->superGraphic = oldParent;
    graphic->canvas = oldParent->canvas;
    graphic->subjectDidChanged();
}

void CUndoGive::RedoAction()
{
    oldParent->RemoveGraphics(graphic);
    newParent->AddSubgraphic(graphic);
    graphic->subjectDidChanged();
}
