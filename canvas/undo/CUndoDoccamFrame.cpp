/*
 * Gives the camera-picture steps their two moves, each setting a frame and the matching maximized
 * flag.
 */
#include "canvas/undo/CUndoDoccamFrame.h"

#include "canvas/document/Canvas.h"
#include "canvas/graphics/DoCamGraphic.h"

CUndoDoccamFrame::CUndoDoccamFrame(Graphic* camera_, Canvas* canvas_, paint::RectF normalFrame_)
    : camera(static_cast<DoCamGraphic*>(camera_))
    , canvas(canvas_)
    , normalFrame(normalFrame_)
    , pageSize(canvas_->size)
{
    camera->maximized = 1;
}

void CUndoDoccamFrame::ShowNormal()
{
    camera->SetFrame(normalFrame);
    camera->maximized = 0;
}

void CUndoDoccamFrame::ShowFull()
{
    // Uses the page size copied at construction, not the page's size at the time of the call.
    camera->SetFrame(paint::RectF(0, 0, pageSize.Width, pageSize.Height));
    camera->maximized = 1;
}
