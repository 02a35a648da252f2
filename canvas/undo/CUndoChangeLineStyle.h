#pragma once
// Exchanges a graphic's dash style with the recorded one.

#include "canvas/undo/CUndoData.h"

#include <cstdint>

class Graphic;

class CUndoChangeLineStyle : public CUndoData {
public:
    explicit CUndoChangeLineStyle(Graphic* graphic);

    void UndoAction() override;
    void RedoAction() override;

    Graphic* graphic;
    int32_t lineStyle;
};
