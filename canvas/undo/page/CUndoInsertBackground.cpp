/*
 * Trades the page's background for a recorded one. The page keeps the picture it is given, so the
 * step first clones the page's present picture and holds that clone afterwards. Undo requires a
 * picture on the page, while redo exchanges whatever is there.
 */
#include "canvas/undo/page/CUndoInsertBackground.h"

#include "canvas/document/Canvas.h"
#include "canvas/graphics/Graphic.h"
#include "platform/paint/Image.h"

namespace {

paint::Image* CopyOf(const paint::Image* picture)
{
    return picture ? picture->Clone().release() : nullptr;
}

} // namespace

CUndoInsertBackground::CUndoInsertBackground(Canvas* page_)
    : page(page_)
    , mode(page_->backgroundMode)
    , layout(page_->backgroundLayout)
    , picture(CopyOf(page_->backgroundImage))
{
    tip = QStringLiteral("Insert Background Image");
}

CUndoInsertBackground::~CUndoInsertBackground()
{
    delete picture;
}

void CUndoInsertBackground::UndoAction()
{
    if (!page->backgroundImage)
        return;
    Exchange(true);
}

void CUndoInsertBackground::RedoAction()
{
    Exchange(false);
}

void CUndoInsertBackground::Exchange(bool whiteWithoutPicture)
{
    const int asideMode = page->backgroundMode;
    const int asideLayout = page->backgroundLayout;
    paint::Image* aside = CopyOf(page->backgroundImage);
    if (!picture && whiteWithoutPicture)
        page->SetBackgroundColor(0xFFFFFFFF);
    else
        page->SetBackgroundImage(picture, mode, layout);
    page->rootGraphic->subjectDidChanged();
    // The old pointer has gone to the page or was null, so it is overwritten here and not deleted.
    picture = aside;
    mode = asideMode;
    layout = asideLayout;
}
