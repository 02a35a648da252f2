#pragma once
// The audio sink: plays PCM samples through wave-out. Each sample is copied into a block of its
// own (a WAVEHDR followed by the bytes) and queued on the device; the device's notices, on the
// wave-out layer's own thread, free the blocks and count them off. A flush waits until every
// block queued before it has come back; blocks that a delivering thread queues meanwhile
// belong to the next round, so a flush during playback ends.

#include "canvas/media/CLxPlayer.h"
#include "platform/audio/WaveOut.h"
#include "platform/base/Event.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class CWavePlayer : public CLxPlayer {
public:
    CWavePlayer();
    ~CWavePlayer() override;
    CWavePlayer(const CWavePlayer&) = delete;
    CWavePlayer& operator=(const CWavePlayer&) = delete;

    int SetInputFormat(const BYTE* format, int32_t length) override;
    int Open() override;
    int Close() override;
    int Play(const BYTE* sample, uint32_t length, uint64_t time) override;
    int Pause() override;
    int Resume() override;
    int Stop() override;
    int HasPending() override;
    int FlushPending() override;

private:
    static void WaveProc(
        HWAVEOUT device, UINT message, uintptr_t instance, uintptr_t param1, uintptr_t param2);
    void OnWaveOutMsg(HWAVEOUT device, UINT message, uintptr_t param1);

    std::vector<BYTE> waveFormat;
    HWAVEOUT hWaveOut = nullptr;
    std::unique_ptr<Event> drainEvent;
    std::atomic<int> flushing{0};
    std::atomic<int32_t> pendingCount{0};
    // Blocks are tagged with the round they were queued in; a flush closes the round.
    std::mutex queueLock;
    uint32_t round = 0;
    std::atomic<uint32_t> flushedRound{0};
    std::atomic<int32_t> pendingOfRound[2] = {0, 0};
};
