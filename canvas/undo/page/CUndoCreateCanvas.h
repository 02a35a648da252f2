#pragma once
// Takes back the creation of a page. Holds the page while undone.

#include "canvas/undo/page/CUndoCanvasEntry.h"

class CUndoCreateCanvas : public CUndoCanvasEntry {
public:
    // Built after the page was inserted at the index.
    CUndoCreateCanvas(Canvas* page, int index);

    void UndoAction() override;
    void RedoAction() override;
    int IsCanvasUndo() override { return 1; }
    Canvas* GetUndoCanvas() override { return page; }
};
