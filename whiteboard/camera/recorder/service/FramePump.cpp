/*
 * Runs a worker thread that sleeps in WaitForRound, notes the round's length and then asks the
 * host for one frame. PumpOneFrame's answer picks the next wait: 10 ms while something records,
 * unlimited otherwise. Wake and RequestStop end either wait through flags set under m_wakeLock, so
 * a call made just before the wait is not lost.
 */
#include "whiteboard/camera/recorder/service/FramePump.h"

#include "platform/base/TickCount.h"

#include <chrono>
#include <cstdio>

namespace {

constexpr DWORD kLongestRoundKept = 3000;

} // namespace

FramePump::FramePump(FramePumpHost& host, CriticalSection& recorderLock, CriticalSection& recordBufferLock)
    : m_host(host)
    , m_csRecorder(recorderLock)
    , m_csRecordBuffer(recordBufferLock)
{
}

FramePump::~FramePump()
{
    // The stop gets up to 200 waits of 10 ms, about two seconds, before Finish gives up on the
    // thread.
    RequestStop();
    for (int i = 0; i < 200 && !HasStopped(); ++i)
        Sleep(kRoundMs);
    Finish(kRoundMs);
}

void FramePump::Start()
{
    if (m_thread.IsRunning())
        return;
    m_bStarted = true;
    m_bStopRequested = false;
    // The flag is 1 since construction and must be cleared before the thread runs, or its first
    // round would return at once.
    m_bStop = 0;
    m_thread.Start([this] { FramePumpThreadProc(); });
}

void FramePump::RequestStop()
{
    // A repeated request must not set m_bStop again: the ended thread could no longer clear it,
    // and HasStopped would turn false for good.
    if (!m_bStarted || m_bStopRequested)
        return;
    m_bStopRequested = true;
    std::lock_guard lock(m_wakeLock);
    m_bStop = 1;
    m_wake.notify_all();
}

void FramePump::Wake()
{
    std::lock_guard lock(m_wakeLock);
    m_bWoken = true;
    m_wake.notify_all();
}

void FramePump::WaitForRound(bool rest)
{
    std::unique_lock lock(m_wakeLock);
    if (rest) {
        ++m_nRests;
        m_wake.wait(lock, [this] { return m_bWoken || m_bStop; });
    } else {
        m_wake.wait_for(lock, std::chrono::milliseconds(kRoundMs), [this] { return m_bWoken || m_bStop; });
    }
    m_bWoken = false;
}

bool FramePump::Finish(DWORD limitMs)
{
    if (HasStopped() && m_thread.JoinWithin(limitMs))
        return true;
    m_thread.JoinWithin(0);
    std::fprintf(stderr, "boardapp: the recording frame pump did not stop; the exit goes on\n");
    return false;
}

std::array<DWORD, 3> FramePump::RoundIntervals() const
{
    return {m_roundIntervals[0].load(), m_roundIntervals[1].load(), m_roundIntervals[2].load()};
}

bool FramePump::FrameDue(DWORD now, DWORD startTick, int intervalMs, int nextFrame)
{
    if (intervalMs <= 0)
        return false;
    // Unsigned subtraction survives a tick wrap. With 40 ms intervals and 100 ms elapsed the
    // quotient is 2, so frame 2 is due and frame 3 is not.
    return int64_t((now - startTick) / DWORD(intervalMs)) >= int64_t(nextFrame);
}

void FramePump::FramePumpThreadProc()
{
    bool rest = false;
    for (;;) {
        WaitForRound(rest);
        const DWORD now = GetTickCount();
        NoteRound(now);
        if (m_bStop) {
            m_bStop = 0;
            return;
        }
        rest = !PumpOneFrame(now);
    }
}

void FramePump::NoteRound(DWORD now)
{
    // 0 means no earlier round. Gaps of 3000 ms or more, such as a long rest, stay out of the
    // history.
    if (m_dwLastRound != 0 && now - m_dwLastRound < kLongestRoundKept) {
        m_roundIntervals[2] = m_roundIntervals[1].load();
        m_roundIntervals[1] = m_roundIntervals[0].load();
        m_roundIntervals[0] = now - m_dwLastRound;
    }
    m_dwLastRound = now;
}

bool FramePump::PumpOneFrame(DWORD now)
{
    // The recorder lock is held for the whole frame, with the buffer lock taken inside it and
    // released before OnFrameReady.
    CriticalSectionGuard recorder(m_csRecorder);
    if (!m_host.IsRecording())
        return false;
    if (!FrameDue(now, m_host.RecordingStartTick(), m_host.FrameIntervalMs(), m_host.NextFrameNumber()))
        return true;
    {
        CriticalSectionGuard buffer(m_csRecordBuffer);
        if (m_host.RecordsDesktop())
            m_host.CopyScreen();
        else
            m_host.DrawPageToRecord();
    }
    m_host.OnFrameReady();
    return true;
}
