#include "canvas/undo/CUndoResize.h"

#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/LargeImageGraphic.h"
#include "canvas/text/CRicheditDialog.h"

#include <utility>

CUndoResize::CUndoResize(Graphic* graphic_, int handle_, paint::PointF point_)
    : graphic(graphic_)
    , handle(handle_)
    , point(point_)
{
    tip = QStringLiteral("Resize");
    if (HasText())
        richText = graphic->editor->richEdit.GetRTF();
}

bool CUndoResize::HasText() const
{
    const int t = graphic->type;
    const bool textKind = t == GRAPHIC_TEXT || t == GRAPHIC_AUDIO || t == GRAPHIC_VOTING_QUESTION
        || t == GRAPHIC_VOTING_CHOICE;
    return textKind && graphic->editor;
}

void CUndoResize::ExchangeText()
{
    CAutoRichEditCtrl& rich = graphic->editor->richEdit;
    const QString taken = std::exchange(richText, rich.GetRTF());
    graphic->rtfText = taken;
    // Loaded as busy: a fixed box would otherwise take the size the control asks for and
    // lose the frame just restored.
    graphic->editState = 0;
    rich.SetRTF(taken);
    graphic->GenerateImage();
}

void CUndoResize::UndoAction()
{
    graphic->resizeStarting = 1;
    graphic->Resize(point, handle);
    if (HasText())
        ExchangeText();
    point = graphic->resizeStartPoint;
    // A large picture recomputes its visible part in Resize; the drag it stood for is over.
    if (graphic->type == GRAPHIC_LARGE_IMAGE)
        static_cast<LargeImageGraphic*>(graphic)->SetMovingState(0);
    graphic->subjectDidChanged();
}

void CUndoResize::RedoAction()
{
    UndoAction();
}
