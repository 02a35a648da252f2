#pragma once
// Takes back returning the camera picture from filling its page to its normal frame.

#include "canvas/undo/CUndoData.h"
#include "platform/paint/RectF.h"
#include "platform/paint/SizeF.h"

class Canvas;
class DoCamGraphic;
class Graphic;

class CUndoDoccamRestore : public CUndoData {
public:
    // Built before the picture goes back to its normal frame; marks the picture maximised.
    CUndoDoccamRestore(Graphic* camera, Canvas* canvas, paint::RectF normalFrame);

    void UndoAction() override;
    void RedoAction() override;

    DoCamGraphic* camera;
    Canvas* canvas;
    paint::RectF normalFrame;
    paint::SizeF pageSize;

private:
    void ShowNormal();
    void ShowFull();
};
