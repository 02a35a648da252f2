#pragma once
// Takes back a vertical flip by flipping again.

#include "canvas/undo/CUndoData.h"

class Graphic;

class CUndoFlip : public CUndoData {
public:
    explicit CUndoFlip(Graphic* graphic);

    void UndoAction() override;
    void RedoAction() override;

    Graphic* graphic;
};
