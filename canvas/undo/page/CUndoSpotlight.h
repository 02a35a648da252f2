#pragma once
// Takes back switching a page's spotlight. The spotlight and the screen shade are never
// shown together: showing one hides the other.

#include "canvas/undo/CUndoData.h"
#include "platform/base/WinTypes.h"

class CUndoSpotlight : public CUndoData {
public:
    // Built before the spotlight is switched.
    explicit CUndoSpotlight(Canvas* page);

    void UndoAction() override;
    void RedoAction() override;

    Canvas* page;
    BOOL wasVisible;
};
