#pragma once
// Takes back the clearing of a background picture. The step keeps its own copy of the
// picture, so undo restores it any number of times; redo always clears to white.

#include "canvas/undo/CUndoData.h"

namespace paint {
class Image;
}

class CUndoClearBackground : public CUndoData {
public:
    // Built before the picture is cleared; the page must have one.
    explicit CUndoClearBackground(Canvas* page);
    ~CUndoClearBackground() override;

    void UndoAction() override;
    void RedoAction() override;

    Canvas* page;
    int mode;
    int layout;
    paint::Image* picture; // owned
};
