/*
 * Keeps both titles and assigns one or the other, so repeating an action changes nothing. No
 * notice is sent.
 */
#include "canvas/undo/page/CUndoRenameCanvas.h"

#include "canvas/document/Canvas.h"

CUndoRenameCanvas::CUndoRenameCanvas(Canvas* page_, const QString& oldTitle_)
    : page(page_)
    , oldTitle(oldTitle_)
    , newTitle(page_->title)
{
}

void CUndoRenameCanvas::UndoAction()
{
    page->title = oldTitle;
}

void CUndoRenameCanvas::RedoAction()
{
    page->title = newTitle;
}
