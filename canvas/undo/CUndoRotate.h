#pragma once
// Turns a graphic back to a recorded angle; undo and redo exchange angles.

#include "canvas/undo/CUndoData.h"

class Graphic;

class CUndoRotate : public CUndoData {
public:
    CUndoRotate(Graphic* graphic, float angle);

    void UndoAction() override;
    void RedoAction() override;

    Graphic* graphic;
    float angle;
};
