#pragma once
// Takes back an edit of a text box: its rich text and the font values the property panels
// show. Built before the edit; undo and redo exchange the recorded state with the current one.

#include "canvas/undo/CUndoData.h"

#include <QString>
#include <cstdint>

class Graphic;

class CUndoModifyText : public CUndoData {
public:
    // graphic is a text kind, with its editor.
    explicit CUndoModifyText(Graphic* graphic);

    void UndoAction() override;
    void RedoAction() override;

    Graphic* graphic;
    QString richText;
    int32_t fontSize;
    QString fontFace;
    int32_t fontBold;
    int32_t fontUnderline;
    int32_t fontItalic;
    uint32_t fontColor;
};
