#pragma once
// What the two camera-picture steps share: the picture, its page, its normal frame and the
// page size it fills when maximised. The steps differ only in which way they go.

#include "canvas/undo/CUndoData.h"
#include "platform/paint/RectF.h"
#include "platform/paint/SizeF.h"

class Canvas;
class DoCamGraphic;
class Graphic;

class CUndoDoccamFrame : public CUndoData {
public:
    DoCamGraphic* camera;
    Canvas* canvas;
    paint::RectF normalFrame;
    paint::SizeF pageSize;

protected:
    // Built before the picture changes frame; marks the picture maximised.
    CUndoDoccamFrame(Graphic* camera, Canvas* canvas, paint::RectF normalFrame);

    void ShowNormal();
    void ShowFull();
};
