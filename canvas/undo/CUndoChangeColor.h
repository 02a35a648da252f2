#pragma once
// Exchanges the stroke colour (which 1) or the fill colour (any other).

#include "canvas/undo/CUndoData.h"

#include <cstdint>

class Graphic;

class CUndoChangeColor : public CUndoData {
public:
    CUndoChangeColor(Graphic* graphic, int which);

    void UndoAction() override;
    void RedoAction() override;

    Graphic* graphic;
    int which;
    uint32_t color;
};
