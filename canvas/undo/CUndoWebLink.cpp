/*
 * Flips the link on each call: a non-empty link is emptied, an empty one gets the copy taken at
 * construction, which no action changes.
 */
#include "canvas/undo/CUndoWebLink.h"

#include "canvas/graphics/Graphic.h"

#include <utility>

CUndoWebLink::CUndoWebLink(Graphic* graphic_)
    : graphic(graphic_)
    , linkURL(graphic_->graphicData.linkURL)
{
    tip = QStringLiteral("Insert Link");
}

void CUndoWebLink::UndoAction()
{
    QString& current = graphic->graphicData.linkURL;
    current = current.isEmpty() ? linkURL : QString();
    graphic->subjectDidChanged();
}

void CUndoWebLink::RedoAction()
{
    UndoAction();
}
