#pragma once
// The vote's receiver commands on the receiver object, on the thread that owns it.

#include "whiteboard/response/vote/VoteReceiver.h"

class QuorPlus_HID;

class HidVoteReceiver : public VoteReceiver {
public:
    explicit HidVoteReceiver(QuorPlus_HID& receiver)
        : m_receiver(receiver)
    {
    }

    int GetEntryNumInTable(BYTE* count) override;
    int EnumerateEntry(BYTE start, BYTE* count, DWORD* ids) override;
    BYTE SetGroupVotingControl(BYTE control, BYTE group, BYTE mask, BYTE choices) override;
    int VotingControl(BYTE pen, BYTE control, BYTE choices) override;
    int QueryStatus(BYTE* a, BYTE* b) override;
    int BindingRequest(BYTE pen) override;
    int StartVoting() override;

private:
    QuorPlus_HID& m_receiver;
};
