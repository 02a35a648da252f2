/*
 * Passes a graphic back and forth between its parent's child list and this step, with ownsGraphic
 * telling which of them holds it. The flag also guards both actions, so a repeated undo or redo
 * does nothing, and the destructor deletes only a graphic that is out of the tree.
 */
#include "canvas/undo/CUndoRemove.h"

#include "canvas/graphics/Graphic.h"
#include "canvas/media/VideoGraphic.h"

#include <algorithm>

CUndoRemove::CUndoRemove(Graphic* graphic_, int index_)
    : graphic(graphic_)
    , index(index_)
{
    tip = QStringLiteral("Delete");
}

CUndoRemove::~CUndoRemove()
{
    if (ownsGraphic)
        delete graphic;
}

void CUndoRemove::UndoAction()
{
    Graphic* parent = graphic->superGraphic;
    if (!parent || !ownsGraphic)
        return;
    {
        CriticalSectionGuard guard(*parent->lock);
        auto& list = parent->subgraphics;
        // The list may be shorter by now: index 5 in a list of 3 becomes 3, the end.
        int at = std::clamp(index, 0, int(list.size()));
        list.insert(list.begin() + at, graphic);
    }
    graphic->canvas = parent->canvas;
    graphic->subjectDidChanged();
    ownsGraphic = false;
    // The video comes back closed and out of the page's media list.
    if (graphic->canvas)
        CloseRemovedVideoGraphic(graphic, graphic->canvas);
}

void CUndoRemove::RedoAction()
{
    Graphic* parent = graphic->superGraphic;
    if (!parent || !parent->canvas || ownsGraphic)
        return;
    CloseRemovedVideoGraphic(graphic, parent->canvas);
    parent->RemoveGraphics(graphic);
    ownsGraphic = true;
}
