#pragma once
// The 8-byte command of the second receiver model: byte 0 is 0x04 (the output report, not
// sent as a data item), byte 1 the code, bytes 2 to 7 the parameters.

#include "platform/base/WinTypes.h"

#include <array>

struct SingleDongleCommand {
    std::array<BYTE, 8> bytes{};

    static SingleDongleCommand Make(
        BYTE code, BYTE p2 = 0, BYTE p3 = 0, BYTE p4 = 0, BYTE p5 = 0, BYTE p6 = 0, BYTE p7 = 0)
    {
        return SingleDongleCommand{{0x04, code, p2, p3, p4, p5, p6, p7}};
    }
};
