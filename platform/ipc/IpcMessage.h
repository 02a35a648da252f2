#pragma once
// One window message that crosses from one process to another.

#include "platform/base/WinTypes.h"

#include <cstddef>
#include <vector>

inline constexpr UINT WM_COPYDATA = 0x004A;

// The most payload bytes a sender may put on the wire. Receivers bound it much lower (the
// window's own copy-data buffer); this only keeps a peer from making us read for ever.
inline constexpr size_t kMaxWirePayload = 1 << 20;

struct IpcMessage {
    UINT message = 0;
    WPARAM wParam = 0;
    // For WM_COPYDATA the record's data field (dwData); otherwise the message's lParam.
    LPARAM lParam = 0;
    // For WM_COPYDATA the payload, already cut at the receiving window's bound. A reader takes
    // no more than its size, whatever length the code should carry.
    std::vector<BYTE> payload;
};

// The copy-data codes whose only content is a yes or no in their length (cbData 1 or 0, no
// data) are read by their length alone (SendCopyDataFlag in WindowLookup.h sends them).
inline bool CopyDataFlag(const IpcMessage& message)
{
    return !message.payload.empty();
}
