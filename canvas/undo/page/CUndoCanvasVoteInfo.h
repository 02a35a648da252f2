#pragma once
// Takes back a change of a page's voting settings; undo and redo exchange the recorded copy
// with the page's. Nothing is announced.

#include "canvas/document/VotingTable.h"
#include "canvas/undo/CUndoData.h"

class CUndoCanvasVoteInfo : public CUndoData {
public:
    // Built before the voting settings change.
    explicit CUndoCanvasVoteInfo(Canvas* page);

    void UndoAction() override;
    void RedoAction() override;

    Canvas* page;
    VotingTable votingTable;
};
