#pragma once
// Streams a CWave to a wave-out device in pieces of chunkSize bytes through a ring of 16
// headers: Play queues the first 16, and every piece the device hands back is replaced by the
// next in the same ring slot until the data ends. The headers point into the player's own copy
// of the sound, so nothing is copied while it plays.
//
// The device's done notices run on the wave-out layer's thread; the queue state they share
// with the caller's Play and Stop, and the last result both sides write, are guarded by
// queueLock.

#include "canvas/media/CWave.h"
#include "canvas/media/CWaveDevice.h"
#include "platform/audio/WaveOut.h"

#include <array>
#include <mutex>

class CWaveOut {
public:
    static constexpr int kHeaderCount = 16;

    CWaveOut();
    virtual ~CWaveOut();
    CWaveOut(const CWaveOut&) = delete;
    CWaveOut& operator=(const CWaveOut&) = delete;

    // Open the wave mapper, or the device set in `device`, for the sound's format.
    bool OpenMapper();
    bool Open();
    // Sample blocks first to last (-1: from the start, -1: to the end). True once all 16
    // headers are queued; false when one could not be, which a sound shorter than 16 pieces
    // always gives although it plays.
    bool Play(int32_t first = -1, int32_t last = -1);
    // Queues nothing more and hands every queued header back.
    bool Stop();
    bool Pause();
    bool Resume();
    bool Close();
    bool IsPlaying();

    MMRESULT GetLastResult() const;

    // Assigned before Open and Play; the device must be closed while it changes.
    CWave wave;
    CWaveDevice device;

private:
    static void WaveOutProc(HWAVEOUT handle, UINT message, uintptr_t instance, uintptr_t param1, uintptr_t);
    bool OpenDevice(UINT deviceId);
    bool QueueNextPiece();
    void OnDone(WAVEHDR* header);
    // Keeps result as the last one (under queueLock); true when it is MMSYSERR_NOERROR.
    bool Keep(MMRESULT result);

    DWORD endPos = 0;
    DWORD playPos = 0;
    DWORD chunkSize = 4096;
    HWAVEOUT hWaveOut = nullptr;
    MMRESULT lastResult = MMSYSERR_NOERROR;
    int32_t headerIndex = kHeaderCount - 1;
    std::array<WAVEHDR, kHeaderCount> headers{};
    // Written to the device and not handed back yet, by ring slot. The device marks a header
    // done on its own thread, so its flags are read only in the done notice.
    std::array<bool, kHeaderCount> inFlight{};
    mutable std::recursive_mutex queueLock;
};
