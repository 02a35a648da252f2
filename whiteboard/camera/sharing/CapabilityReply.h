#pragma once
// The raw replies to the capability queries, sent as they lie in memory (bytes only).

#include "platform/base/WinTypes.h"

namespace LxTelmir {

struct CapabilityReply {
    BYTE zoomDivisor = 0; // 1 or 3
    BYTE kind = 1; // 1, or 2 for some camera models
    BYTE zoomRatio = 0;
    BYTE zero = 0;
    BYTE brightnessMax = 100;
    BYTE features = 0; // 0x01, 0x02, 0x10, 0x20, 0x40, 0x80
    BYTE reserved[2] = {};
};
static_assert(sizeof(CapabilityReply) == 8);

struct CapabilityReplyV2 {
    BYTE contrastMin = 0; // low byte
    BYTE contrastMax = 0; // low byte
    BYTE flags = 0; // 0x02 high-quality still, 0x04 manual focus
    BYTE zero3[2] = {};
    BYTE hundred5 = 100;
    BYTE zero6[3] = {};
    BYTE hundred9 = 100;
    BYTE zero10 = 0;
    BYTE reserved[21] = {};
};
static_assert(sizeof(CapabilityReplyV2) == 32);

} // namespace LxTelmir
