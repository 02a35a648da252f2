/*
 * Implements wave-in with one capture thread per device. Callers put prepared headers on queue;
 * Run reads sound from the backend into the front one, moves finished ones to returning and
 * announces them from there. The device mutex guards the queues and state flags and is let go
 * around backend reads and notices, so a callback can add buffers. Stop, reset and close change
 * the state under the lock and then interrupt a read that is waiting.
 */
#include "platform/audio/WaveIn.h"

#include "platform/audio/WaveInBackend.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

// Belongs to the handle from a successful open until waveInClose deletes it. Once set, lost stays
// set; cut is atomic because the backend reads it without the mutex.
struct WaveInDevice {
    WAVEFORMATEX format;
    WaveInProc callback = nullptr;
    uintptr_t instance = 0;
    std::unique_ptr<audio::WaveInBackend> backend;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<WAVEHDR*> queue; // being filled, front first
    std::deque<WAVEHDR*> returning; // done, notice not yet given
    bool started = false;
    bool closing = false;
    bool lost = false;
    bool lostNoticeGiven = false;
    std::atomic<bool> cut{false};
    std::thread thread;

    void Notify(UINT message, uintptr_t param)
    {
        if (callback)
            callback(this, message, instance, param, 0);
    }

    // Call with the mutex held. The header only moves to the notice queue; Run announces it later,
    // so a reset never runs the callback itself.
    void Return(WAVEHDR* header)
    {
        header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
        returning.push_back(header);
    }

    void Run()
    {
        Notify(WIM_OPEN, 0);
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] {
                return closing || !returning.empty() || (lost && !lostNoticeGiven)
                    || (started && !lost && !queue.empty());
            });
            // Emptied before loss and closing are looked at, so WIM_DATA for the returned buffers
            // comes ahead of WIM_LOST and WIM_CLOSE.
            while (!returning.empty()) {
                WAVEHDR* done = returning.front();
                returning.pop_front();
                lock.unlock();
                Notify(WIM_DATA, reinterpret_cast<uintptr_t>(done));
                lock.lock();
            }
            if (lost && !lostNoticeGiven) {
                lostNoticeGiven = true;
                lock.unlock();
                Notify(WIM_LOST, 0);
                lock.lock();
                continue;
            }
            if (closing)
                break;
            if (!started || lost || queue.empty())
                continue;
            WAVEHDR* header = queue.front();
            // Cleared in the same locked stretch that saw started, so a stop either shows in that
            // check or sets cut after this and shortens the read.
            cut = false;
            lock.unlock();
            const long got
                = backend->Read(reinterpret_cast<uint8_t*>(header->lpData) + header->dwBytesRecorded,
                    header->dwBufferLength - header->dwBytesRecorded, cut);
            lock.lock();
            if (got < 0) {
                lost = true;
                started = false;
                // Buffers still queued come back in order, the front one with the bytes earlier
                // reads gave it.
                while (!queue.empty()) {
                    Return(queue.front());
                    queue.pop_front();
                }
                continue;
            }
            if (queue.empty() || queue.front() != header)
                continue; // reset meanwhile
            header->dwBytesRecorded += DWORD(got);
            // After a short read the buffer stays in front and the next read goes on behind it:
            // with 1,600 of 3,200 bytes in, 1,600 are asked for. Once stopped, it goes back part
            // full, even with 0 bytes.
            if (header->dwBytesRecorded == header->dwBufferLength || !started) {
                queue.pop_front();
                Return(header);
            }
        }
        lock.unlock();
        Notify(WIM_CLOSE, 0);
    }
};

UINT waveInGetNumDevs()
{
    return UINT(audio::WaveInDeviceNames().size());
}

std::u16string waveInGetDeviceName(UINT deviceId)
{
    const auto names = audio::WaveInDeviceNames();
    return deviceId < names.size() ? names[deviceId] : std::u16string();
}

MMRESULT waveInOpen(HWAVEIN* handle, UINT deviceId, const WAVEFORMATEX* format, WaveInProc callback,
    uintptr_t instance, DWORD flags)
{
    if (!handle || !format)
        return MMSYSERR_INVALPARAM;
    *handle = nullptr;
    // The mapper skips this check; with an empty simulated device list it gets as far as the
    // backend, which answers MMSYSERR_NODRIVER.
    if (deviceId != WAVE_MAPPER && deviceId >= waveInGetNumDevs())
        return MMSYSERR_BADDEVICEID;
    if (format->wFormatTag != WAVE_FORMAT_PCM || format->wBitsPerSample != 16 || format->nChannels < 1
        || format->nChannels > 2 || format->nSamplesPerSec < 8000 || format->nSamplesPerSec > 48000
        || format->nBlockAlign != format->nChannels * 2)
        return WAVERR_BADFORMAT;
    auto device = std::make_unique<WaveInDevice>();
    device->format = *format;
    // Worked out anew, whatever the caller put there, since the simulated input divides by it:
    // 44,100 frames of 4 bytes make 176,400.
    device->format.nAvgBytesPerSec = format->nSamplesPerSec * format->nBlockAlign;
    if ((flags & CALLBACK_FUNCTION) == CALLBACK_FUNCTION)
        device->callback = callback;
    device->instance = instance;
    MMRESULT result = MMSYSERR_NOERROR;
    device->backend = audio::OpenWaveInBackend(deviceId, device->format, &result);
    if (!device->backend)
        return result;
    try {
        // Run uses the backend, so the thread starts last. WIM_OPEN can arrive before the caller's
        // handle is written; the callback gets the device as an argument.
        device->thread = std::thread(&WaveInDevice::Run, device.get());
    } catch (const std::system_error&) {
        return MMSYSERR_NOMEM;
    }
    *handle = device.release();
    return MMSYSERR_NOERROR;
}

MMRESULT waveInClose(HWAVEIN device)
{
    if (!device)
        return MMSYSERR_INVALHANDLE;
    if (device->thread.get_id() == std::this_thread::get_id())
        return MMSYSERR_ERROR; // not from its own notice: the thread would wait on itself
    {
        std::lock_guard lock(device->mutex);
        if (!device->queue.empty())
            return WAVERR_STILLPLAYING;
        device->closing = true;
        device->cut = true;
    }
    device->changed.notify_all();
    device->backend->Interrupt();
    // Run gives the notices still due, WIM_CLOSE last, before this returns, so a caller holding a
    // lock its callback needs would hang here. The handle is dead afterwards.
    device->thread.join();
    delete device;
    return MMSYSERR_NOERROR;
}

MMRESULT waveInPrepareHeader(HWAVEIN device, WAVEHDR* header, UINT)
{
    if (!device || !header || !header->lpData)
        return MMSYSERR_INVALPARAM;
    header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT waveInUnprepareHeader(HWAVEIN device, WAVEHDR* header, UINT)
{
    if (!device || !header)
        return MMSYSERR_INVALPARAM;
    std::lock_guard lock(device->mutex);
    if (header->dwFlags & WHDR_INQUEUE)
        return WAVERR_STILLPLAYING;
    header->dwFlags &= ~WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT waveInAddBuffer(HWAVEIN device, WAVEHDR* header, UINT)
{
    if (!device || !header)
        return MMSYSERR_INVALPARAM;
    if (!(header->dwFlags & WHDR_PREPARED))
        return WAVERR_UNPREPARED;
    {
        std::lock_guard lock(device->mutex);
        if (device->closing || device->lost)
            return MMSYSERR_ERROR;
        if (header->dwFlags & WHDR_INQUEUE)
            return WAVERR_STILLPLAYING;
        header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
        header->dwBytesRecorded = 0;
        device->queue.push_back(header);
    }
    device->changed.notify_all();
    return MMSYSERR_NOERROR;
}

MMRESULT waveInStart(HWAVEIN device)
{
    if (!device)
        return MMSYSERR_INVALHANDLE;
    {
        std::lock_guard lock(device->mutex);
        if (device->lost)
            return MMSYSERR_NODRIVER;
        device->started = true;
    }
    device->changed.notify_all();
    return MMSYSERR_NOERROR;
}

// Neither waits for the capture thread: a notice in progress may be waiting on the caller.
MMRESULT waveInStop(HWAVEIN device)
{
    if (!device)
        return MMSYSERR_INVALHANDLE;
    {
        std::lock_guard lock(device->mutex);
        // Buffers that no read has begun on stay queued for the next start.
        device->started = false;
        device->cut = true;
    }
    device->backend->Interrupt();
    device->changed.notify_all();
    return MMSYSERR_NOERROR;
}

MMRESULT waveInReset(HWAVEIN device)
{
    if (!device)
        return MMSYSERR_INVALHANDLE;
    {
        std::lock_guard lock(device->mutex);
        device->started = false;
        device->cut = true;
        // When Run returns from its read and no longer finds the header in front, it leaves out
        // what it just got.
        while (!device->queue.empty()) {
            device->Return(device->queue.front());
            device->queue.pop_front();
        }
    }
    device->backend->Interrupt();
    device->changed.notify_all();
    return MMSYSERR_NOERROR;
}
