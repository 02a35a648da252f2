/*
 * Undo makes the camera picture fill the page, and redo returns it to normal.
 */
#include "canvas/undo/CUndoDoccamRestore.h"

CUndoDoccamRestore::CUndoDoccamRestore(Graphic* camera, Canvas* canvas, paint::RectF normalFrame)
    : CUndoDoccamFrame(camera, canvas, normalFrame)
{
}

void CUndoDoccamRestore::UndoAction()
{
    ShowFull();
}

void CUndoDoccamRestore::RedoAction()
{
    ShowNormal();
}
