/*
 * Restores a background by handing the page a fresh clone with the recorded mode and layout. The
 * step's own picture stays behind for the next undo and is deleted by the destructor; passing it
 * on directly would leave two owners of one object.
 */
#include "canvas/undo/page/CUndoClearBackground.h"

#include "canvas/document/Canvas.h"
#include "canvas/graphics/Graphic.h"
#include "platform/paint/Image.h"

CUndoClearBackground::CUndoClearBackground(Canvas* page_)
    : page(page_)
    , mode(page_->backgroundMode)
    , layout(page_->backgroundLayout)
    , picture(page_->backgroundImage ? page_->backgroundImage->Clone().release() : nullptr)
{
    tip = QStringLiteral("Clear Background Image");
}

CUndoClearBackground::~CUndoClearBackground()
{
    delete picture;
}

void CUndoClearBackground::UndoAction()
{
    page->SetBackgroundImage(picture ? picture->Clone().release() : nullptr, mode, layout);
    page->rootGraphic->subjectDidChanged();
}

void CUndoClearBackground::RedoAction()
{
    page->SetBackgroundColor(0xFFFFFFFF);
    page->rootGraphic->subjectDidChanged();
}
