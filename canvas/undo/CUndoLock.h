#pragma once
// Exchanges a graphic's seven lock flags with recorded ones.

#include "canvas/graphics/LockItem.h"
#include "canvas/undo/CUndoData.h"

class Graphic;

class CUndoLock : public CUndoData {
public:
    CUndoLock(Graphic* graphic, LockItem lockItem);

    void UndoAction() override;
    void RedoAction() override;

    Graphic* graphic;
    LockItem lockItem;
};
