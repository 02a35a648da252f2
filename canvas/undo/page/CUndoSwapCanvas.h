#pragma once
// Takes back the move of a page within its document's page list.

#include "canvas/document/CCanvasData.h"
#include "canvas/undo/CUndoData.h"

class CUndoSwapCanvas : public CUndoData {
public:
    // Built after the page moved; undoPosition is where it came from. A position names the
    // page before which the moved page goes, counted in the list before the move.
    CUndoSwapCanvas(Canvas* page, int redoPosition, int undoPosition);

    void UndoAction() override;
    void RedoAction() override;
    int IsCanvasUndo() override { return 1; }
    Canvas* GetUndoCanvas() override { return page; }

    Canvas* page;
    CCanvasData entry;
    int redoPosition;
    int undoPosition;

private:
    void MoveBefore(int target);
};
