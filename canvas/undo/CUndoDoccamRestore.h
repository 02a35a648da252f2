#pragma once
// Takes back returning the camera picture from filling its page to its normal frame.

#include "canvas/undo/CUndoDoccamFrame.h"

class CUndoDoccamRestore : public CUndoDoccamFrame {
public:
    // Built before the picture goes back to its normal frame; marks the picture maximised.
    CUndoDoccamRestore(Graphic* camera, Canvas* canvas, paint::RectF normalFrame);

    void UndoAction() override;
    void RedoAction() override;
};
