#pragma once
// Toggles a graphic's link between empty and the recorded address.

#include "canvas/undo/CUndoData.h"

class Graphic;

class CUndoWebLink : public CUndoData {
public:
    explicit CUndoWebLink(Graphic* graphic);

    void UndoAction() override;
    void RedoAction() override;

    Graphic* graphic;
    QString linkURL;
};
