#pragma once
// Exchanges a graphic's stroke width with the recorded one.

#include "canvas/undo/CUndoData.h"

class Graphic;

class CUndoChangeLineThickness : public CUndoData {
public:
    explicit CUndoChangeLineThickness(Graphic* graphic);

    void UndoAction() override;
    void RedoAction() override;

    Graphic* graphic;
    float strokeWidth;
};
