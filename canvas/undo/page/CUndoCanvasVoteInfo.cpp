/*
 * Copies the page's voting table at construction. Undo and redo are the same swap, so the two
 * tables trade places on each call.
 */
#include "canvas/undo/page/CUndoCanvasVoteInfo.h"

#include "canvas/document/Canvas.h"

#include <utility>

CUndoCanvasVoteInfo::CUndoCanvasVoteInfo(Canvas* page_)
    : page(page_)
    , votingTable(page_->votingTable)
{
    tip = QStringLiteral("Canvas Vote Info");
}

void CUndoCanvasVoteInfo::UndoAction()
{
    std::swap(page->votingTable, votingTable);
}

void CUndoCanvasVoteInfo::RedoAction()
{
    std::swap(page->votingTable, votingTable);
}
