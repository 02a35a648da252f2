/*
 * Both actions run ExchangeSize, which saves the page's size before SetFrame replaces it, refits
 * the shade to the new size and then notifies the page's observers.
 */
#include "canvas/undo/page/CUndoExtendCanvas.h"

#include "canvas/document/Canvas.h"

CUndoExtendCanvas::CUndoExtendCanvas(Canvas* page_)
    : page(page_)
    , size(page_->size)
{
}

void CUndoExtendCanvas::UndoAction()
{
    ExchangeSize();
}

void CUndoExtendCanvas::RedoAction()
{
    ExchangeSize();
}

void CUndoExtendCanvas::ExchangeSize()
{
    const paint::SizeF before = page->size;
    page->SetFrame(size.Width, size.Height);
    size = before;
    page->SetVisorFitToCanvas();
    page->NotifyObservers(nullptr);
}
