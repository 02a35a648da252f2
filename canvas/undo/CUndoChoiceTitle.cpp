/*
 * Exchanges the rich text in the choice's editor control with the recorded text, then redraws the
 * graphic from it.
 */
#include "canvas/undo/CUndoChoiceTitle.h"

#include "canvas/graphics/Graphic.h"
#include "canvas/text/CRicheditDialog.h"

#include <utility>

CUndoChoiceTitle::CUndoChoiceTitle(Graphic* graphic_)
    : graphic(graphic_)
    , richText(graphic_->editor ? graphic_->editor->richEdit.GetRTF() : QString())
{
    tip = QStringLiteral("Change Choice Title");
}

void CUndoChoiceTitle::UndoAction()
{
    if (!graphic->editor)
        return;
    CAutoRichEditCtrl& rich = graphic->editor->richEdit;
    // The control's text is saved for the opposite direction in the same step that takes out the
    // recorded one, before SetRTF replaces it.
    const QString taken = std::exchange(richText, rich.GetRTF());
    graphic->rtfText = taken;
    // The picture is made from the control, so the control takes the text too.
    rich.SetRTF(taken);
    graphic->GenerateImage();
    graphic->subjectDidChanged();
}

void CUndoChoiceTitle::RedoAction()
{
    UndoAction();
}
