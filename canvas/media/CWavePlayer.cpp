#include "canvas/media/CWavePlayer.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/UiThread.h"

#include <cstring>
#include <new>

namespace {

// A queued sample: the header and, right behind it, the copy of the bytes.
BYTE* AllocateBlock(uint32_t length)
{
    return new (std::nothrow) BYTE[sizeof(WAVEHDR) + length];
}

void FreeBlock(WAVEHDR* header)
{
    header->~WAVEHDR();
    delete[] reinterpret_cast<BYTE*>(header);
}

} // namespace

CWavePlayer::CWavePlayer()
    : drainEvent(std::make_unique<Event>(EventReset::Auto))
{
}

CWavePlayer::~CWavePlayer()
{
    Close();
}

int CWavePlayer::SetInputFormat(const BYTE* format, int32_t length)
{
    // A block shorter than the format's fixed part cannot describe a sound.
    if (!format || length < int32_t(sizeof(WAVEFORMATEX) - sizeof(WORD)))
        return 0;
    try {
        waveFormat.assign(format, format + length);
        if (waveFormat.size() < sizeof(WAVEFORMATEX))
            waveFormat.resize(sizeof(WAVEFORMATEX), 0); // a PCM block without its extra size
    } catch (const std::bad_alloc&) {
        waveFormat.clear();
        return 0;
    }
    return 1;
}

int CWavePlayer::Open()
{
    if (hWaveOut)
        return FlushPending();
    if (waveFormat.size() < sizeof(WAVEFORMATEX))
        return 0;
    WAVEFORMATEX format;
    std::memcpy(&format, waveFormat.data(), sizeof format);
    // The wave-out layer's notice thread stands for the player's message thread.
    if (waveOutOpen(&hWaveOut, WAVE_MAPPER, &format, &CWavePlayer::WaveProc,
            reinterpret_cast<uintptr_t>(this), CALLBACK_FUNCTION)
        != MMSYSERR_NOERROR) {
        hWaveOut = nullptr;
        return 0;
    }
    pendingCount = 0;
    return 1;
}

void CWavePlayer::WaveProc(HWAVEOUT device, UINT message, uintptr_t instance, uintptr_t param1, uintptr_t)
{
    reinterpret_cast<CWavePlayer*>(instance)->OnWaveOutMsg(device, message, param1);
}

void CWavePlayer::OnWaveOutMsg(HWAVEOUT device, UINT message, uintptr_t param1)
{
    if (message != MM_WOM_DONE)
        return;
    auto* header = reinterpret_cast<WAVEHDR*>(param1);
    const uint32_t blockRound = uint32_t(header->dwUser);
    const MMRESULT result = waveOutUnprepareHeader(device, header, sizeof(WAVEHDR));
    FreeBlock(header);
    // A block that cannot be unprepared is freed and counted off all the same, so that a
    // flush never waits for it.
    --pendingCount;
    const int32_t leftOfRound = --pendingOfRound[blockRound & 1];
    if (result != MMSYSERR_NOERROR) {
        // Posted: the caller's thread may be waiting in a flush for this very thread.
        UiThread::Post([] { AfxMessageBox("Wave function (waveOutUnprepareHeader) failed.", MB_OK); });
    }
    if (flushing && blockRound == flushedRound && leftOfRound == 0)
        drainEvent->Set();
}

int CWavePlayer::Play(const BYTE* sample, uint32_t length, uint64_t)
{
    if (!hWaveOut || (!sample && length > 0))
        return 0;
    BYTE* block = AllocateBlock(length);
    if (!block)
        return 0;
    auto* header = new (block) WAVEHDR;
    header->lpData = reinterpret_cast<char*>(block + sizeof(WAVEHDR));
    header->dwBufferLength = length;
    header->dwBytesRecorded = length;
    if (length > 0)
        std::memcpy(header->lpData, sample, length);
    if (waveOutPrepareHeader(hWaveOut, header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
        FreeBlock(header);
        return 0;
    }
    std::lock_guard lock(queueLock);
    header->dwUser = round;
    // Counted before the write: the block may come back before the write returns.
    ++pendingCount;
    ++pendingOfRound[round & 1];
    if (waveOutWrite(hWaveOut, header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
        --pendingCount;
        --pendingOfRound[round & 1];
        waveOutUnprepareHeader(hWaveOut, header, sizeof(WAVEHDR));
        FreeBlock(header);
        return 0;
    }
    return 1;
}

int CWavePlayer::Pause()
{
    if (!hWaveOut)
        return 1;
    return waveOutPause(hWaveOut) == MMSYSERR_NOERROR;
}

int CWavePlayer::Resume()
{
    if (!hWaveOut)
        return 1;
    return waveOutRestart(hWaveOut) == MMSYSERR_NOERROR;
}

int CWavePlayer::Stop()
{
    return FlushPending();
}

int CWavePlayer::HasPending()
{
    return pendingCount != 0;
}

int CWavePlayer::FlushPending()
{
    if (!hWaveOut)
        return 1;
    drainEvent->Reset();
    {
        // Every block of the closing round is queued before the reset, which returns it.
        std::lock_guard lock(queueLock);
        flushedRound = round++;
    }
    flushing = 1;
    if (waveOutReset(hWaveOut) != MMSYSERR_NOERROR) {
        flushing = 0;
        return 0;
    }
    if (pendingOfRound[flushedRound & 1] != 0)
        drainEvent->Wait(INFINITE);
    flushing = 0;
    return 1;
}

int CWavePlayer::Close()
{
    if (!hWaveOut)
        return 1;
    FlushPending();
    if (waveOutClose(hWaveOut) != MMSYSERR_NOERROR)
        return 0;
    hWaveOut = nullptr;
    return 1;
}
