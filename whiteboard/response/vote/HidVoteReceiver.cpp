/*
 * Passes each vote command straight to the QuorPlus_HID object and returns its result unchanged,
 * keeping no state beyond the reference, so the object must outlive this adapter.
 */
#include "whiteboard/response/vote/HidVoteReceiver.h"

#include "pen/QuorPlus_HID.h"

int HidVoteReceiver::GetEntryNumInTable(BYTE* count)
{
    return m_receiver.HIDGetEntryNUMInTable(count);
}

int HidVoteReceiver::EnumerateEntry(BYTE start, BYTE* count, DWORD* ids)
{
    return m_receiver.HIDEmurateEntry(start, count, ids);
}

BYTE HidVoteReceiver::SetGroupVotingControl(BYTE control, BYTE group, BYTE mask, BYTE choices)
{
    return m_receiver.HIDSetGroupVotingControl(control, group, mask, choices);
}

int HidVoteReceiver::VotingControl(BYTE pen, BYTE control, BYTE choices)
{
    return m_receiver.HIDVotingControl(pen, control, choices);
}

int HidVoteReceiver::QueryStatus(BYTE* a, BYTE* b)
{
    return m_receiver.HIDQueryStatus(a, b);
}

int HidVoteReceiver::BindingRequest(BYTE pen)
{
    // The command needs a place for its result byte, but callers here get only the return value.
    BYTE result = 0;
    return m_receiver.HIDBindingRequest(pen, &result);
}

int HidVoteReceiver::StartVoting()
{
    return m_receiver.HIDStartVoting();
}
