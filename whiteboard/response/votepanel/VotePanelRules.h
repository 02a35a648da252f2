#pragma once
// The vote start panel's plain rules: the control and choices a page's settings vote with, the
// pen grid's cells and scroll range, the pen number a new binding gets, and the handshake's wait
// states with the class manager.

#include "platform/base/WinTypes.h"

#include <vector>

class VotingTable;

// What the pens are told at the start of a vote on a page.
struct VoteStart {
    BYTE control = 1; // 1 single answer, 2 several answers
    BYTE choices = 2;
};
// A true-or-false page always votes with one answer out of two, whatever its combos show.
VoteStart VoteStartOf(const VotingTable& settings);

// The pen grid: 5 columns of 35 x 34 pixel cells, six rows shown, scrolled by rows.
struct PenGrid {
    static constexpr int kColumns = 5;
    static constexpr int kCellWidth = 35;
    static constexpr int kCellHeight = 34;
    static constexpr int kShownPens = 30;
    static constexpr RECT kArea{18, 37, 194, 242};

    // The top-left corner of record index's cell at scroll position scroll.
    static POINT CellOrigin(int index, int scroll);
    static RECT CellRect(int index, int scroll);
    // Whether the scroll bar shows, and its highest position (0 .. max).
    static bool Scrolls(int penCount) { return penCount > kShownPens; }
    static int ScrollMax(int penCount);
    static int ClampScroll(int position, int penCount);
};

// The lowest pen number 1 to 90 that none of the bound pens uses; 0 when all are taken.
int LowestFreePen(const std::vector<BYTE>& boundPens);

// The start handshake with the class manager.
enum class StartWait {
    None = 0, // nothing asked
    Waiting = 1, // asked to save its database, waiting for its answer
    TimedOut = 2, // no answer in 10 s: the vote went on
    Answered = 3, // it answered (111)
};
// The state after the class manager's answer or the wait's end, and whether the start goes on
// now: only a start that still waits goes on, once.
struct StartWaitStep {
    StartWait state;
    bool proceed;
};
StartWaitStep OnManagerAnswer(StartWait state);
StartWaitStep OnWaitTimeout(StartWait state);
