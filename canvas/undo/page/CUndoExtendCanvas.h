#pragma once
// Takes back a change of a page's size; undo and redo exchange the recorded size with the
// page's.

#include "canvas/undo/CUndoData.h"
#include "platform/paint/SizeF.h"

class CUndoExtendCanvas : public CUndoData {
public:
    // Built before the size changes.
    explicit CUndoExtendCanvas(Canvas* page);

    void UndoAction() override;
    void RedoAction() override;

    Canvas* page;
    paint::SizeF size;

private:
    void ExchangeSize();
};
