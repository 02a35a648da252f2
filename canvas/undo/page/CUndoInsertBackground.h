#pragma once
// Takes back the insertion of a background picture. Undo and redo exchange the page's
// background picture, kind and layout with the recorded ones; the step always owns its
// recorded picture.

#include "canvas/undo/CUndoData.h"

namespace paint {
class Image;
}

class CUndoInsertBackground : public CUndoData {
public:
    // Built before the picture is inserted; records a copy of the page's picture, if any.
    explicit CUndoInsertBackground(Canvas* page);
    ~CUndoInsertBackground() override;

    // Nothing happens while the page has no picture.
    void UndoAction() override;
    void RedoAction() override;

    Canvas* page;
    int mode;
    int layout;
    paint::Image* picture; // owned; null when the page had none

private:
    // The page takes the recorded picture over, or turns white when none was recorded and
    // whiteWithoutPicture; the page's previous picture, kind and layout become the record.
    void Exchange(bool whiteWithoutPicture);
};
