#pragma once
// Moves a graphic back to a recorded top-left corner; undo and redo exchange corners.

#include "canvas/undo/CUndoData.h"
#include "platform/paint/PointF.h"

class Graphic;

class CUndoMove : public CUndoData {
public:
    CUndoMove(Graphic* graphic, paint::PointF corner);

    void UndoAction() override;
    void RedoAction() override;

    Graphic* graphic;
    paint::PointF corner;
};
