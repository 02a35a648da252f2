#pragma once
// Takes back a reordering of a parent's children by exchanging the recorded order with the
// current one, under the parent's lock: pages are drawn from other threads.

#include "canvas/undo/CUndoData.h"

#include <vector>

class Graphic;

class CUndoZOrder : public CUndoData {
public:
    // Built before the reordering; the programs pass the page's root graphic.
    explicit CUndoZOrder(Graphic* parent);

    void UndoAction() override;
    void RedoAction() override;

    Graphic* graphic;
    std::vector<Graphic*> subgraphics;
};
