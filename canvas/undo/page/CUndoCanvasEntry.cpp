/*
 * Passes a page back and forth between its document's list and the step. TakePageOut and
 * PutPageBack change the list, the document's count and ownsPage together, and each returns early
 * when ownsPage shows that its work is already done. They also set which page leaves the view and
 * which one is to be shown.
 */
#include "canvas/undo/page/CUndoCanvasEntry.h"

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"

#include <algorithm>

CUndoCanvasEntry::CUndoCanvasEntry(Canvas* page_, int index_, bool ownsPage_)
    : page(page_)
    , index(index_)
    , entry{page_, nullptr}
    , ownsPage(ownsPage_)
{
}

CUndoCanvasEntry::~CUndoCanvasEntry()
{
    if (ownsPage)
        delete page;
}

void CUndoCanvasEntry::TakePageOut()
{
    LxDocument* document = page->document;
    if (!document || ownsPage)
        return;
    const int at = document->GetCanvasIndex(page);
    // A page that is not among the counted pages cannot be taken out.
    if (at >= document->count)
        return;
    document->canvases.erase(document->canvases.begin() + at);
    --document->count;
    ownsPage = true;
    unsubscribedCanvas = page;
    // After the erase, at names the following page: taking out 1 of 3 shows the old page 2, while
    // taking out 2 finds none and falls back to 1.
    subscribedCanvas = document->GetCanvas(at);
    if (!subscribedCanvas)
        subscribedCanvas = document->GetCanvas(at - 1);
}

void CUndoCanvasEntry::PutPageBack()
{
    LxDocument* document = page->document;
    if (!document || !ownsPage)
        return;
    auto& list = document->canvases;
    const int at = std::clamp(index, 0, int(list.size()));
    list.insert(list.begin() + at, entry);
    ++document->count;
    ownsPage = false;
    unsubscribedCanvas = nullptr;
    subscribedCanvas = page;
}
