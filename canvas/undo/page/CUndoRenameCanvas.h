#pragma once
// Takes back the renaming of a page.

#include "canvas/undo/CUndoData.h"

class CUndoRenameCanvas : public CUndoData {
public:
    // Built after the rename; the page's title now is the new one.
    CUndoRenameCanvas(Canvas* page, const QString& oldTitle);

    void UndoAction() override;
    void RedoAction() override;

    Canvas* page;
    QString oldTitle;
    QString newTitle;
};
