#pragma once
// Exchanges the figure of a switchable shape with the recorded one.

#include "canvas/undo/CUndoData.h"

class ChangingShapeGraphic;
class Graphic;

class CUndoChangeShape : public CUndoData {
public:
    // Built before the change; the graphic must be a ChangingShapeGraphic.
    explicit CUndoChangeShape(Graphic* graphic);

    void UndoAction() override;
    void RedoAction() override;

    ChangingShapeGraphic* graphic;
    int shapeType;
};
