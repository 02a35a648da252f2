#pragma once
// Takes back a mirroring by mirroring again.

#include "canvas/undo/CUndoData.h"

class Graphic;

class CUndoMirror : public CUndoData {
public:
    explicit CUndoMirror(Graphic* graphic);

    void UndoAction() override;
    void RedoAction() override;

    Graphic* graphic;
};
