/*
 * Lets timer work through at intervals and reports the pump start once.
 */
#include "whiteboard/shell/app/PanelTimerGate.h"

PanelTimerGate::Tick PanelTimerGate::OnTick(DWORD now)
{
    // The outer cast keeps the difference right when the 16 bits wrap: from 65500 to 100 is 136
    // ms, so the tick is skipped.
    if (WORD(WORD(now) - m_wLastWork) < kWorkEveryMs)
        return Tick::Skip;
    m_wLastWork = WORD(now);
    if (m_nWorkingTicks >= 5)
        return Tick::Work;
    return ++m_nWorkingTicks == 3 ? Tick::WorkAndStartPump : Tick::Work;
}
