#include "canvas/undo/CUndoDoccamRestore.h"

#include "canvas/document/Canvas.h"
#include "canvas/graphics/DoCamGraphic.h"

CUndoDoccamRestore::CUndoDoccamRestore(Graphic* camera_, Canvas* canvas_, paint::RectF normalFrame_)
    : camera(static_cast<DoCamGraphic*>(camera_))
    , canvas(canvas_)
    , normalFrame(normalFrame_)
    , pageSize(canvas_->size)
{
    camera->maximized = 1;
}

void CUndoDoccamRestore::ShowNormal()
{
    camera->SetFrame(normalFrame);
    camera->maximized = 0;
}

void CUndoDoccamRestore::ShowFull()
{
    camera->SetFrame(paint::RectF(0, 0, pageSize.Width, pageSize.Height));
    camera->maximized = 1;
}

void CUndoDoccamRestore::UndoAction()
{
    ShowFull();
}

void CUndoDoccamRestore::RedoAction()
{
    ShowNormal();
}
