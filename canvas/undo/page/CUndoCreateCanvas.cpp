/*
 * Starts with the page inside the document, so undo takes it out and redo returns it.
 */
#include "canvas/undo/page/CUndoCreateCanvas.h"

CUndoCreateCanvas::CUndoCreateCanvas(Canvas* page, int index)
    : CUndoCanvasEntry(page, index, false)
{
    tip = QStringLiteral("New Page");
}

void CUndoCreateCanvas::UndoAction()
{
    TakePageOut();
}

void CUndoCreateCanvas::RedoAction()
{
    PutPageBack();
}
