#pragma once
// Takes back the removal of a page, putting it back at its old index. Holds the page while done.

#include "canvas/undo/page/CUndoCanvasEntry.h"

class CUndoRemoveCanvas : public CUndoCanvasEntry {
public:
    // Built after the page was taken out of the page list at the index, not deleted.
    CUndoRemoveCanvas(Canvas* page, int index);

    void UndoAction() override;
    void RedoAction() override;
};
