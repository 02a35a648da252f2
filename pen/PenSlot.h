#pragma once
// A pen that drives the pointer (slot 0) or has its mouse function on (slots 1 to 6).

#include "platform/base/WinTypes.h"

struct PenSlot {
    static constexpr int kFree = 0;
    static constexpr int kMouse = 1;
    static constexpr int kCalibrating = 2;
    static constexpr BYTE kNoPen = 0xFF;

    int32_t state = kFree;
    BYTE penId = kNoPen;
    // Button bits of the last injected report (slot 0 only).
    BYTE previousButtons = 0;
    int32_t sumDx = 0;
    int32_t sumDy = 0;
    double coefficientA = 0;
    double coefficientB = 0;
};
