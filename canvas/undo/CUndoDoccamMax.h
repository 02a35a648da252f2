#pragma once
// Takes back making the camera picture fill its page.

#include "canvas/undo/CUndoData.h"
#include "platform/paint/RectF.h"
#include "platform/paint/SizeF.h"

class Canvas;
class DoCamGraphic;
class Graphic;

class CUndoDoccamMax : public CUndoData {
public:
    // Built before the picture is made to fill the page; marks the picture maximised.
    CUndoDoccamMax(Graphic* camera, Canvas* canvas, paint::RectF normalFrame);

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
