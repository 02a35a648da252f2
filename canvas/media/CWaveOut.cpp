/*
 * Plays a sound by feeding a ring of headers from two threads. Play stops what is running, sets
 * the byte range from playPos to endPos and queues the first pieces; after that each done notice
 * reaches OnDone, which frees its slot and queues the next piece until playPos meets endPos. The
 * device must be opened first: without a handle Play returns false, while Stop, Pause, Resume and
 * Close have nothing to do and return true.
 */
#include "canvas/media/CWaveOut.h"

#include <algorithm>

CWaveOut::CWaveOut() = default;

CWaveOut::~CWaveOut()
{
    Close();
}

bool CWaveOut::OpenMapper()
{
    return OpenDevice(WAVE_MAPPER);
}

bool CWaveOut::Open()
{
    return OpenDevice(device.GetDevice());
}

MMRESULT CWaveOut::GetLastResult() const
{
    std::lock_guard lock(queueLock);
    return lastResult;
}

bool CWaveOut::Keep(MMRESULT result)
{
    // Locks a second time when OpenDevice already holds queueLock, which the recursive mutex
    // allows.
    std::lock_guard lock(queueLock);
    lastResult = result;
    return result == MMSYSERR_NOERROR;
}

bool CWaveOut::OpenDevice(UINT deviceId)
{
    const WAVEFORMATEX format = wave.GetFormat();
    HWAVEOUT opened = nullptr;
    const MMRESULT result
        = waveOutOpen(&opened, deviceId, &format, &CWaveOut::WaveOutProc, 0, CALLBACK_FUNCTION);
    std::lock_guard lock(queueLock);
    hWaveOut = result == MMSYSERR_NOERROR ? opened : nullptr;
    return Keep(result);
}

bool CWaveOut::Play(int32_t first, int32_t last)
{
    if (!Stop())
        return false;
    std::lock_guard lock(queueLock);
    const DWORD blockAlign = wave.GetFormat().nBlockAlign;
    const DWORD length = wave.GetBufferLength();
    playPos = first == -1 ? 0 : std::min(DWORD(std::max(first, 0)) * blockAlign, length);
    // The end is exclusive: with 4-byte blocks, Play(100, 200) covers bytes 400 to 799.
    endPos = last == -1 ? length : DWORD(std::clamp(last, 0, wave.GetNumSamples())) * blockAlign;
    // Set to the last slot so that the first piece goes into slot 0.
    headerIndex = kHeaderCount - 1;
    for (int queued = 0; queued < kHeaderCount; ++queued) {
        if (!QueueNextPiece())
            return false;
    }
    return true;
}

bool CWaveOut::QueueNextPiece()
{
    if (!hWaveOut || playPos >= endPos)
        return false;
    // Whole sample blocks only: the device drops a part block at the end of a buffer, and
    // the next piece would start inside a block.
    const DWORD blockAlign = std::max<DWORD>(wave.GetFormat().nBlockAlign, 1);
    DWORD piece = std::min(chunkSize, endPos - playPos);
    // With 6-byte blocks a piece of 4096 bytes shrinks to 4092, and the 4 bytes left over begin
    // the next piece.
    if (piece > blockAlign)
        piece -= piece % blockAlign;
    headerIndex = (headerIndex + 1) % kHeaderCount;
    WAVEHDR& header = headers[size_t(headerIndex)];
    header.lpData = reinterpret_cast<char*>(wave.GetBuffer()) + playPos;
    header.dwBufferLength = piece;
    header.dwFlags = 0;
    // The device is opened without instance data, so the header itself carries the player to
    // WaveOutProc.
    header.dwUser = reinterpret_cast<uintptr_t>(this);
    lastResult = waveOutPrepareHeader(hWaveOut, &header, sizeof header);
    if (lastResult != MMSYSERR_NOERROR)
        return false;
    lastResult = waveOutWrite(hWaveOut, &header, sizeof header);
    if (lastResult != MMSYSERR_NOERROR) {
        waveOutUnprepareHeader(hWaveOut, &header, sizeof header);
        header = WAVEHDR{};
        // Steps back to the last slot written, which IsPlaying looks at; from slot 0 that is (0 +
        // 15) % 16 = 15.
        headerIndex = (headerIndex + kHeaderCount - 1) % kHeaderCount;
        return false;
    }
    inFlight[size_t(headerIndex)] = true;
    playPos += piece;
    return true;
}

void CWaveOut::WaveOutProc(HWAVEOUT handle, UINT message, uintptr_t, uintptr_t param1, uintptr_t)
{
    if (message != WOM_DONE)
        return;
    auto* header = reinterpret_cast<WAVEHDR*>(param1);
    if (!handle || !header || !header->dwUser)
        return;
    reinterpret_cast<CWaveOut*>(header->dwUser)->OnDone(header);
}

void CWaveOut::OnDone(WAVEHDR* header)
{
    std::lock_guard lock(queueLock);
    // A header that was queued again before this notice of its last round came in is not done.
    if (!hWaveOut || !(header->dwFlags & WHDR_DONE))
        return;
    header->dwFlags = 0;
    inFlight[size_t(header - headers.data())] = false;
    lastResult = waveOutUnprepareHeader(hWaveOut, header, sizeof *header);
    if (lastResult != MMSYSERR_NOERROR)
        return;
    header->lpData = nullptr;
    if (playPos < endPos)
        QueueNextPiece();
}

bool CWaveOut::Stop()
{
    if (!hWaveOut)
        return true;
    {
        // Taken once no notice is queuing: the notices the reset causes find nothing more to queue.
        std::lock_guard lock(queueLock);
        playPos = endPos;
    }
    // Called with queueLock released, since the done notices it causes need that lock on another
    // thread.
    return Keep(waveOutReset(hWaveOut));
}

bool CWaveOut::Pause()
{
    if (!hWaveOut)
        return true;
    return Keep(waveOutPause(hWaveOut));
}

bool CWaveOut::Resume()
{
    if (!hWaveOut)
        return true;
    return Keep(waveOutRestart(hWaveOut));
}

bool CWaveOut::Close()
{
    if (!hWaveOut)
        return true;
    const bool stopped = Stop();
    // The close delivers the notices still due before it returns; they must find the device.
    if (!Keep(waveOutClose(hWaveOut)))
        return false;
    std::lock_guard lock(queueLock);
    // Cleared only after a successful close, so a failed one keeps the handle and Close can be
    // called again.
    hWaveOut = nullptr;
    for (WAVEHDR& header : headers)
        header = WAVEHDR{};
    inFlight.fill(false);
    return stopped;
}

bool CWaveOut::IsPlaying()
{
    std::lock_guard lock(queueLock);
    // Pieces come back in the order they were written, so the newest slot is the last to clear; a
    // paused sound still counts as playing.
    return inFlight[size_t(headerIndex)];
}
