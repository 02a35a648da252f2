#pragma once
// Exchanges whether the outline (which 1) or the fill (any other) is drawn.

#include "canvas/undo/CUndoData.h"
#include "platform/base/WinTypes.h"

class Graphic;

class CUndoSetNoColor : public CUndoData {
public:
    CUndoSetNoColor(Graphic* graphic, int which);

    void UndoAction() override;
    void RedoAction() override;

    Graphic* graphic;
    int which;
    BOOL draws;
};
