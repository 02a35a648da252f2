#pragma once
// One receiver report as the menu panel gets it (message 9023): its kind and the fields the
// receiver object parsed from it, copied on the receiver thread, so that nothing of the
// receiver object or its read buffer is touched from the UI thread.

#include "pen/ReceiverEventKind.h"
#include "platform/base/WinTypes.h"

struct PenReport {
    ReceiverEventKind kind = ReceiverEventKind::Nothing;
    BYTE pen = 0;
    // The message's lParam: for a pen status, (battery << 16) | pen with each taken as a signed
    // byte widened to 16 bits; for the other kinds the raw-input handle the report came in.
    LPARAM lParam = 0;
    signed char dx = 0;
    signed char dy = 0;
    BYTE buttons = 0;
    BYTE battery = 0;
    BYTE penStatus = 0;
    int mouseMode = 0;
    BYTE mouseSpeed = 0;
    BYTE votingMode = 0;
    BYTE votingNumber = 0;
    BYTE tailButton = 0;
};

// The pen status lParam.
inline LPARAM PackPenStatus(BYTE battery, BYTE pen)
{
    const auto widened = [](BYTE value) { return DWORD(WORD(int16_t(int8_t(value)))); };
    return LPARAM(widened(battery) << 16 | widened(pen));
}
