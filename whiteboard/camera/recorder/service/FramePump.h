#pragma once
// The recording frame pump: a thread that wakes every 10 ms and, while the screen and page
// recorder records, renders each frame that is due by the recorder's frame interval (the
// screen, or the page to record fitted into the same buffer) and hands it to the recorder.
// While it does not record the pump rests until woken (a recording runs) or stopped.
//
// The stop flag holds 1 from construction until the pump clears it at its start, so a stop
// before the pump ever ran waits for nothing; a stop sets it and the stopper waits, with a
// limit, until the pump has cleared it again.

#include "platform/base/CriticalSection.h"
#include "platform/base/WinTypes.h"
#include "platform/base/WorkerThread.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>

// The screen and page recorder as the pump uses it; every call runs under the recorder lock.
class FramePumpHost {
public:
    virtual ~FramePumpHost() = default;

    // Either of its recording flags is set and it is not paused.
    virtual bool IsRecording() = 0;
    virtual DWORD RecordingStartTick() = 0;
    virtual int FrameIntervalMs() = 0;
    virtual int NextFrameNumber() = 0;
    // The desktop, not the page, is recorded.
    virtual bool RecordsDesktop() = 0;
    // Both under the recording-buffer lock, into the screen-sized recording frame buffer.
    virtual void CopyScreen() = 0;
    virtual void DrawPageToRecord() = 0;
    // The frame-ready flag set and the recorder's frame operation run.
    virtual void OnFrameReady() = 0;
};

class FramePump {
public:
    static constexpr DWORD kRoundMs = 10;

    FramePump(FramePumpHost& host, CriticalSection& recorderLock, CriticalSection& recordBufferLock);
    ~FramePump();

    // The thread, at normal priority; nothing while it runs.
    void Start();
    void RequestStop();
    // A recording runs: the resting pump takes up its rounds.
    void Wake();
    // Rounds that found nothing recording and began a rest.
    long Rests() const { return m_nRests; }
    // True once a stop was answered, and while the pump never started.
    bool HasStopped() const { return !m_bStarted || (m_bStopRequested && !m_bStop); }
    // After the wait for HasStopped: true when the pump ended; one that did not answer is let
    // go (logged).
    bool Finish(DWORD limitMs);
    bool HasStarted() const { return m_bStarted; }
    // The last three round intervals, newest first (only those under 3000 ms are kept).
    std::array<DWORD, 3> RoundIntervals() const;

    // Whether the frame numbered next is due at now.
    static bool FrameDue(DWORD now, DWORD startTick, int intervalMs, int nextFrame);

private:
    void FramePumpThreadProc();
    void NoteRound(DWORD now);
    // False when nothing records.
    bool PumpOneFrame(DWORD now);
    void WaitForRound(bool rest);

    FramePumpHost& m_host;
    CriticalSection& m_csRecorder;
    CriticalSection& m_csRecordBuffer;
    std::atomic<int> m_bStop{1};
    bool m_bStarted = false;
    bool m_bStopRequested = false;
    DWORD m_dwLastRound = 0;
    std::array<std::atomic<DWORD>, 3> m_roundIntervals{};
    std::mutex m_wakeLock;
    std::condition_variable m_wake;
    bool m_bWoken = false;
    std::atomic<long> m_nRests{0};
    WorkerThread m_thread;
};
