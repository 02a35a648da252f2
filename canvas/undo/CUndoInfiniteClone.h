#pragma once
// Puts back the infinite-clone flag recorded before it changed; redo sets its negation.

#include "canvas/undo/CUndoData.h"
#include "platform/base/WinTypes.h"

class Graphic;

class CUndoInfiniteClone : public CUndoData {
public:
    explicit CUndoInfiniteClone(Graphic* graphic);

    void UndoAction() override;
    void RedoAction() override;

    Graphic* graphic;
    BOOL infiniteClone;
};
