/*
 * Exchanges a text box's rich text and font values with a recorded set. The constructor copies the
 * state before the edit; each action then swaps every value, so the step always holds the state
 * the box does not show, and one routine serves both directions.
 */
#include "canvas/undo/CUndoModifyText.h"

#include "canvas/graphics/Graphic.h"
#include "canvas/text/CRicheditDialog.h"

#include <utility>

CUndoModifyText::CUndoModifyText(Graphic* graphic_)
    : graphic(graphic_)
    , richText(graphic_->editor ? graphic_->editor->richEdit.GetRTF() : QString())
    , fontSize(graphic_->graphicData.fontSize)
    , fontFace(graphic_->graphicData.fontFace)
    , fontBold(graphic_->graphicData.fontBold)
    , fontUnderline(graphic_->graphicData.fontUnderline)
    , fontItalic(graphic_->graphicData.fontItalic)
    , fontColor(graphic_->graphicData.fontColor)
{
    tip = QStringLiteral("Modify Text");
}

void CUndoModifyText::UndoAction()
{
    if (!graphic->editor)
        return;
    CAutoRichEditCtrl& rich = graphic->editor->richEdit;
    GraphicData& data = graphic->graphicData;
    // The control's text has to be read before SetRTF replaces it, or there would be nothing to
    // redo.
    const QString taken = std::exchange(richText, rich.GetRTF());
    data.fontSize = std::exchange(fontSize, data.fontSize);
    data.fontFace = std::exchange(fontFace, data.fontFace);
    data.fontBold = std::exchange(fontBold, data.fontBold);
    data.fontUnderline = std::exchange(fontUnderline, data.fontUnderline);
    data.fontItalic = std::exchange(fontItalic, data.fontItalic);
    data.fontColor = std::exchange(fontColor, data.fontColor);
    graphic->rtfText = taken;
    // The text is at zoom 1 while the control takes it in.
    const float zoom = graphic->editorZoom;
    graphic->editorZoom = 1.0f;
    rich.SetRTF(taken);
    graphic->editorZoom = zoom;
    // The image is generated after the zoom is restored, so only the load runs at 1.
    graphic->GenerateImage();
    graphic->subjectDidChanged();
}

void CUndoModifyText::RedoAction()
{
    UndoAction();
}
