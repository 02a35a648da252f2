/*
 * Sets the shade to its recorded state on undo and to the opposite on redo. A visible spotlight is
 * hidden before the shade is shown, and the other action does not bring it back.
 */
#include "canvas/undo/page/CUndoVisor.h"

#include "canvas/document/Canvas.h"
#include "canvas/graphics/Graphic.h"

CUndoVisor::CUndoVisor(Canvas* page_)
    : page(page_)
    , wasVisible(page_->IsVisorVisible())
{
    tip = QStringLiteral("Screen Visor");
}

void CUndoVisor::UndoAction()
{
    if (wasVisible && page->IsSpotlightVisible())
        page->SetSpotlightVisible(0);
    page->SetVisorVisible(wasVisible);
    page->rootGraphic->subjectDidChanged();
}

void CUndoVisor::RedoAction()
{
    if (!wasVisible && page->IsSpotlightVisible())
        page->SetSpotlightVisible(0);
    page->SetVisorVisible(!wasVisible);
    page->rootGraphic->subjectDidChanged();
}
