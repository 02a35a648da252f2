/*
 * Removes an added graphic from its parent and puts it back, with ownsGraphic telling whether this
 * step must delete it.
 */
#include "canvas/undo/CUndoCreate.h"

#include "canvas/graphics/Graphic.h"
#include "canvas/media/VideoGraphic.h"

CUndoCreate::CUndoCreate(Graphic* graphic_)
    : graphic(graphic_)
{
    subscribedCanvas = graphic->canvas;
}

CUndoCreate::~CUndoCreate()
{
    if (ownsGraphic)
        delete graphic;
}

void CUndoCreate::UndoAction()
{
    Graphic* parent = graphic->superGraphic;
    if (!parent || !parent->canvas)
        return;
    // Done before the removal, while the graphic is still under its parent.
    CloseRemovedVideoGraphic(graphic, parent->canvas);
    parent->RemoveGraphics(graphic);
    ownsGraphic = true;
}

void CUndoCreate::RedoAction()
{
    // Relies on superGraphic still naming the parent after the removal.
    Graphic* parent = graphic->superGraphic;
    if (!parent || !ownsGraphic)
        return;
    parent->AddSubgraphic(graphic);
    ownsGraphic = false;
}
