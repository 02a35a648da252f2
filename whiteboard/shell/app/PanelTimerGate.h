#pragma once
// The 50 ms panel timer fires every 50 ms, but its work runs at most every 300 ms (the time
// compared on the low 16 bits of the tick count); the frame pump starts at the third working
// tick.

#include "platform/base/WinTypes.h"

class PanelTimerGate {
public:
    static constexpr DWORD kWorkEveryMs = 300;

    enum class Tick { Skip, Work, WorkAndStartPump };
    Tick OnTick(DWORD now);

private:
    WORD m_wLastWork = 0;
    int m_nWorkingTicks = 0; // counted up to 5
};
