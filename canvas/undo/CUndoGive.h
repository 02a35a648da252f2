#pragma once
// Takes back the move of a graphic from one parent to another (regrouping).

#include "canvas/undo/CUndoData.h"

class Graphic;

class CUndoGive : public CUndoData {
public:
    // index is where the graphic stood in the old parent; -1 means it was last.
    CUndoGive(Graphic* graphic, Graphic* oldParent, int index, Graphic* newParent);

    void UndoAction() override;
    void RedoAction() override;

    Graphic* graphic;
    Graphic* oldParent;
    int index;
    Graphic* newParent;
};
