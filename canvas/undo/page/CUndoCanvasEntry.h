#pragma once
// What the steps that add or remove a page share: the page, its recorded index, a page entry
// of its own (no network panel) and whether the step holds the page while it is outside the
// document, in which case deleting the step deletes the page.

#include "canvas/document/CCanvasData.h"
#include "canvas/undo/CUndoData.h"

class CUndoCanvasEntry : public CUndoData {
public:
    CUndoCanvasEntry(Canvas* page, int index, bool ownsPage);
    ~CUndoCanvasEntry() override;

    Canvas* page;
    int index;
    CCanvasData entry;
    bool ownsPage;

protected:
    // Takes the page out of its document wherever it stands now; the page before which it
    // stood, or the one before it, is the page to show.
    void TakePageOut();
    // Puts the page back before the recorded index.
    void PutPageBack();
};
