/*
 * Keeps the ordered page list of a document and changes it by index. Pages that enter through
 * addCanvas or insertCanvas are tied to this document and retitled, and successful edits set the
 * owner's modified flag if there is an owner. Lookups and removals check their index against the
 * smaller of count and the real number of entries.
 */
#include "canvas/document/LxDocument.h"

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocumentOwner.h"

#include <algorithm>

LxDocument::LxDocument() = default;

// Deletes the pages still listed; one taken out with removeCanvas is no longer reached from here.
LxDocument::~LxDocument()
{
    for (CCanvasData& entry : canvases)
        delete entry.canvas;
    canvases.clear();
}

std::string LxDocument::className() const
{
    return "LxTelmir::Color";
}

int LxDocument::GetVersionA()
{
    if (windowsPlatform == 0)
        return 1;
    return archiverVersion >= 1.1f ? 1 : 0;
}

int LxDocument::GetVersionPatch()
{
    if (windowsPlatform == 0)
        return 1;
    // Exact comparison works because 1.5 has an exact float representation; a later version such
    // as 1.6 gives 0.
    return archiverVersion == 1.5f ? 1 : 0;
}

// The lookups trust count; a caller that let it run past the entries must not reach beyond them.
int LxDocument::CheckedCount() const
{
    return std::min<int>(count, int(canvases.size()));
}

void LxDocument::MarkModified()
{
    if (owner)
        owner->SetModifiedFlag(TRUE);
}

// Replaces any title the page already has, so a caller that wants its own title must set it
// afterwards.
void LxDocument::TakeIn(Canvas* canvas)
{
    if (!canvas)
        return;
    canvas->document = this;
    canvas->title = QStringLiteral("Untitled");
}

void LxDocument::addCanvas(CCanvasData data)
{
    TakeIn(data.canvas);
    canvases.push_back(data);
    MarkModified();
}

void LxDocument::insertCanvas(int index, CCanvasData data)
{
    // The last test covers a count larger than the list, where the insert position would lie past
    // the end. With three entries and count 3, index 2 still passes and inserts at position 3, the
    // end.
    if (index < -1 || index > count - 1 || index + 1 > int(canvases.size()))
        return;
    TakeIn(data.canvas);
    if (index == -1)
        canvases.push_back(data);
    else
        canvases.insert(canvases.begin() + index + 1, data);
    ++count;
    MarkModified();
}

void LxDocument::removeCanvas(int index)
{
    if (index < 0 || index >= CheckedCount())
        return;
    canvases.erase(canvases.begin() + index);
    --count;
    MarkModified();
}

void LxDocument::deleteCanvas(int index)
{
    if (index < 0 || index >= CheckedCount())
        return;
    // The page is deleted while its entry still exists, because erase drops the pointer without
    // freeing the page.
    delete canvases[index].canvas;
    canvases.erase(canvases.begin() + index);
    --count;
    MarkModified();
}

void LxDocument::deleteCanvas()
{
    if (canvases.empty())
        return;
    delete canvases.front().canvas;
    canvases.erase(canvases.begin());
    MarkModified();
}

Canvas* LxDocument::GetCanvas(int index)
{
    if (index < 0 || index >= CheckedCount())
        return nullptr;
    return canvases[index].canvas;
}

CNetWorkPanel* LxDocument::GetNetwork(int index)
{
    if (index < 0 || index >= CheckedCount())
        return nullptr;
    return canvases[index].network;
}

int LxDocument::GetCanvasIndex(Canvas* canvas)
{
    int limit = CheckedCount();
    for (int i = 0; i < limit; ++i) {
        if (canvases[i].canvas == canvas)
            return i;
    }
    // Not found is count and not -1, so callers must compare with count before using the result as
    // an index.
    return count;
}
