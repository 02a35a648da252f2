#pragma once
// Takes back the addition of a graphic to its parent. Owns the graphic while undone.

#include "canvas/undo/CUndoData.h"

class Graphic;

class CUndoCreate : public CUndoData {
public:
    // Built after the graphic was added; names the graphic's page as the page to show.
    explicit CUndoCreate(Graphic* graphic);
    ~CUndoCreate() override;

    void UndoAction() override;
    void RedoAction() override;

    Graphic* graphic;
    bool ownsGraphic = false;
};
