#pragma once
// The receiver's commands a vote uses, with the receiver object's results (non-zero success).
// The program runs them on the receiver's thread; tests record them.

#include "platform/base/WinTypes.h"

class VoteReceiver {
public:
    virtual ~VoteReceiver() = default;

    // The number of entries in the receiver's table of bound pens.
    virtual int GetEntryNumInTable(BYTE* count) = 0;
    // Up to four pen ids of the table from start (little-endian in ids), their number in count.
    virtual int EnumerateEntry(BYTE start, BYTE* count, DWORD* ids) = 0;
    virtual BYTE SetGroupVotingControl(BYTE control, BYTE group, BYTE mask, BYTE choices) = 0;
    virtual int VotingControl(BYTE pen, BYTE control, BYTE choices) = 0;
    // Both 1 once a binding has finished.
    virtual int QueryStatus(BYTE* a, BYTE* b) = 0;
    // Binds the next pen switched on as number pen.
    virtual int BindingRequest(BYTE pen) = 0;
    // The pens that were told the vote's control take answers from now on.
    virtual int StartVoting() = 0;
};
