/*
 * Undo returns the camera picture to its normal frame, and redo fills the page again.
 */
#include "canvas/undo/CUndoDoccamMax.h"

CUndoDoccamMax::CUndoDoccamMax(Graphic* camera, Canvas* canvas, paint::RectF normalFrame)
    : CUndoDoccamFrame(camera, canvas, normalFrame)
{
}

void CUndoDoccamMax::UndoAction()
{
    ShowNormal();
}

void CUndoDoccamMax::RedoAction()
{
    ShowFull();
}
