/*
 * Moves a page by inserting a new entry at the target and then erasing the old one, which leaves
 * the document's count as it was. Undo and redo differ only in the target they pass.
 */
#include "canvas/undo/page/CUndoSwapCanvas.h"

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"

CUndoSwapCanvas::CUndoSwapCanvas(Canvas* page_, int redoPosition_, int undoPosition_)
    : page(page_)
    , entry{page_, nullptr}
    , redoPosition(redoPosition_)
    , undoPosition(undoPosition_)
{
    tip = QStringLiteral("Swap Canvas");
}

void CUndoSwapCanvas::UndoAction()
{
    MoveBefore(undoPosition);
}

void CUndoSwapCanvas::RedoAction()
{
    MoveBefore(redoPosition);
}

// The page's entry is inserted anew, so it comes back without its network panel.
void CUndoSwapCanvas::MoveBefore(int target)
{
    LxDocument* document = page->document;
    if (!document)
        return;
    auto& list = document->canvases;
    const int at = document->GetCanvasIndex(page);
    if (at >= document->count || target < 0 || target > int(list.size()))
        return;
    // The insert shifts an old entry that stands at or after the target: moving from 1 to 0 it is
    // then at 2, moving from 0 to 2 it stays at 0.
    const int old = at >= target ? at + 1 : at;
    list.insert(list.begin() + target, entry);
    unsubscribedCanvas = list[old].canvas;
    subscribedCanvas = list[target].canvas;
    list.erase(list.begin() + old);
}
