/*
 * Starts out owning the page, so undo puts it back and redo takes it out.
 */
#include "canvas/undo/page/CUndoRemoveCanvas.h"

CUndoRemoveCanvas::CUndoRemoveCanvas(Canvas* page, int index)
    : CUndoCanvasEntry(page, index, true)
{
    tip = QStringLiteral("Delete Page");
}

void CUndoRemoveCanvas::UndoAction()
{
    PutPageBack();
}

void CUndoRemoveCanvas::RedoAction()
{
    TakePageOut();
}
