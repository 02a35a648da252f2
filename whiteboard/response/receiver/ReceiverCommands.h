#pragma once
// The pen-receiver dialog's commands, which the menu panel issues for the tray launcher's
// texts: take the receiver back (restart the custom-button detection), or hand it to the tray.

#include "platform/base/WinTypes.h"

inline constexpr UINT ID_RECEIVER_RESUME = 9036;
inline constexpr UINT ID_RECEIVER_HANDOVER = 9037;
