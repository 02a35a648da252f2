#pragma once
// Exchanges a graphic's opacity with the recorded one; the alpha of its fill, stroke and
// font colours follows the opacity put in place.

#include "canvas/undo/CUndoData.h"

class Graphic;

class CUndoChangeTransparency : public CUndoData {
public:
    explicit CUndoChangeTransparency(Graphic* graphic);

    void UndoAction() override;
    void RedoAction() override;

    Graphic* graphic;
    float opacity;
};
