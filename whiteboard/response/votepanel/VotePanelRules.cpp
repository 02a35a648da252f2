/*
 * Plain calculations that keep no state, so the caller holds the scroll position and wait state
 * and passes them in. Both wait functions make the same test, so whichever event comes first takes
 * the start and the other changes nothing.
 */
#include "whiteboard/response/votepanel/VotePanelRules.h"

#include "canvas/document/VotingTable.h"

#include <algorithm>

VoteStart VoteStartOf(const VotingTable& settings)
{
    // The page's second field counts several answers, its third tells a choice question from
    // a true-or-false one.
    if (settings.hasAnswer == 0)
        return {1, 2};
    // singleAnswer 0 gives control 1 and 1 gives control 2. A negative count is raised to 0 before
    // the cast to BYTE could turn it into a large one.
    return {BYTE(settings.singleAnswer + 1), BYTE(std::max<int>(settings.choiceCount, 0))};
}

POINT PenGrid::CellOrigin(int index, int scroll)
{
    // Record 7 unscrolled is column 2 of row 1: x is 2 * 35 + 20 = 90, y is 34 + 38 = 72.
    return POINT{
        (index % kColumns) * kCellWidth + 20, (index / kColumns) * kCellHeight + 38 - kCellHeight * scroll};
}

RECT PenGrid::CellRect(int index, int scroll)
{
    const POINT origin = CellOrigin(index, scroll);
    return RECT{origin.x, origin.y, origin.x + kCellWidth, origin.y + kCellHeight};
}

int PenGrid::ScrollMax(int penCount)
{
    return Scrolls(penCount) ? (penCount - kShownPens) / kColumns + 1 : 0;
}

int PenGrid::ClampScroll(int position, int penCount)
{
    return std::clamp(position, 0, ScrollMax(penCount));
}

int LowestFreePen(const std::vector<BYTE>& boundPens)
{
    for (int pen = 1; pen <= 90; ++pen) {
        if (std::find(boundPens.begin(), boundPens.end(), BYTE(pen)) == boundPens.end())
            return pen;
    }
    return 0;
}

StartWaitStep OnManagerAnswer(StartWait state)
{
    if (state == StartWait::Waiting)
        return {StartWait::Answered, true};
    return {state, false};
}

StartWaitStep OnWaitTimeout(StartWait state)
{
    if (state == StartWait::Waiting)
        return {StartWait::TimedOut, true};
    return {state, false};
}
