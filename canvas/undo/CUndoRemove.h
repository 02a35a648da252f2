#pragma once
// Takes back the removal of a graphic from its parent, putting it back at its old index.
// Owns the graphic while done, that is while the graphic is out of the tree.

#include "canvas/undo/CUndoData.h"

class Graphic;

class CUndoRemove : public CUndoData {
public:
    // Built after the graphic was taken out; it keeps its superGraphic.
    CUndoRemove(Graphic* graphic, int index);
    ~CUndoRemove() override;

    void UndoAction() override;
    void RedoAction() override;

    Graphic* graphic;
    int index;
    bool ownsGraphic = true;
};
