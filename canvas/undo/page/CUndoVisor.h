#pragma once
// Takes back switching a page's screen shade. The spotlight and the screen shade are never
// shown together: showing one hides the other.

#include "canvas/undo/CUndoData.h"
#include "platform/base/WinTypes.h"

class CUndoVisor : public CUndoData {
public:
    // Built before the screen shade is switched.
    explicit CUndoVisor(Canvas* page);

    void UndoAction() override;
    void RedoAction() override;

    Canvas* page;
    BOOL wasVisible;
};
