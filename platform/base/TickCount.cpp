/*
 * Tick counts come from the steady clock, so setting the wall clock does not make them jump or run
 * backwards.
 */
#include "platform/base/TickCount.h"

#include <chrono>
#include <thread>

uint64_t GetTickCount64()
{
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

DWORD GetTickCount()
{
    return DWORD(GetTickCount64());
}

void Sleep(DWORD milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
