/*
 * Sets the spotlight to its recorded state on undo and to the opposite on redo. Whichever of them
 * shows it first hides a visible shade, and a shade hidden that way stays hidden.
 */
#include "canvas/undo/page/CUndoSpotlight.h"

#include "canvas/document/Canvas.h"
#include "canvas/graphics/Graphic.h"

CUndoSpotlight::CUndoSpotlight(Canvas* page_)
    : page(page_)
    , wasVisible(page_->IsSpotlightVisible())
{
    tip = QStringLiteral("Spotlight");
}

void CUndoSpotlight::UndoAction()
{
    if (wasVisible && page->IsVisorVisible())
        page->SetVisorVisible(0);
    page->SetSpotlightVisible(wasVisible);
    page->rootGraphic->subjectDidChanged();
}

void CUndoSpotlight::RedoAction()
{
    if (!wasVisible && page->IsVisorVisible())
        page->SetVisorVisible(0);
    page->SetSpotlightVisible(!wasVisible);
    page->rootGraphic->subjectDidChanged();
}
