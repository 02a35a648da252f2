#pragma once
// The two exchanges every camera setting is made of: a 4-byte command, and the 6-byte reply
// to an inquiry whose byte 0 echoes the inquiry's code.

#include "platform/base/WinTypes.h"

#include <array>

struct CameraCommand {
    BYTE code = 0;
    BYTE p1 = 0;
    BYTE p2 = 0;
    BYTE p3 = 0;
};

using CameraReply = std::array<BYTE, 6>;
