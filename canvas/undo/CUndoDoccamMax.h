#pragma once
// Takes back making the camera picture fill its page.

#include "canvas/undo/CUndoDoccamFrame.h"

class CUndoDoccamMax : public CUndoDoccamFrame {
public:
    // Built before the picture is made to fill the page; marks the picture maximised.
    CUndoDoccamMax(Graphic* camera, Canvas* canvas, paint::RectF normalFrame);

    void UndoAction() override;
    void RedoAction() override;
};
