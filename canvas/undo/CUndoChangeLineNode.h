#pragma once
// Exchanges a graphic's line end styles with the recorded ones.

#include "canvas/undo/CUndoData.h"

#include <cstdint>

class Graphic;

class CUndoChangeLineNode : public CUndoData {
public:
    explicit CUndoChangeLineNode(Graphic* graphic);

    void UndoAction() override;
    void RedoAction() override;

    Graphic* graphic;
    int32_t lineEndStyles;
};
