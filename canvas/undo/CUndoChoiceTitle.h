#pragma once
// Takes back a change of a voting choice's title: its rich text. Built before the change; undo
// and redo exchange the recorded text with the current one.

#include "canvas/undo/CUndoData.h"

#include <QString>

class Graphic;

class CUndoChoiceTitle : public CUndoData {
public:
    // graphic is a voting choice, with its editor.
    explicit CUndoChoiceTitle(Graphic* graphic);

    void UndoAction() override;
    void RedoAction() override;

    Graphic* graphic;
    QString richText;
};
