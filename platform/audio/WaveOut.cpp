/*
 * Plays caller-owned buffers through a backend, with one thread per open device. Calls find the
 * device in a registry, change its state under its mutex and wake the thread; Run then does the
 * backend work and gives the notices, both with the mutex let go. Buffers are played in small
 * chunks, so that pause, reset and close are soon noticed. A header has to be prepared, then
 * written, and is the caller's again once it is marked done. Closing needs an empty queue, so
 * sound still queued has to finish or be reset first.
 */
#include "platform/audio/WaveOut.h"

#include "platform/audio/PcmVolume.h"
#include "platform/audio/WaveOutBackend.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The header is null for WOM_OPEN and WOM_CLOSE.
struct Notice {
    UINT message;
    WAVEHDR* header;
};

// About 20 ms a write keeps pause and reset quick without waking too often.
constexpr DWORD chunkMilliseconds = 20;

} // namespace

// Shared by the registry, the calls in progress and the device's own thread; the last of them to
// let go frees it. The mutex guards the queue, the notices, the flags and the counters.
struct WaveOutDevice {
    WAVEFORMATEX format;
    WaveOutProc callback = nullptr;
    uintptr_t instance = 0;
    std::unique_ptr<audio::WaveOutBackend> backend;
    size_t chunkBytes = 0;

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<WAVEHDR*> queue;
    size_t headOffset = 0; // bytes of the first queued buffer already played
    uint64_t resetCount = 0;
    std::deque<Notice> notices;
    bool paused = false;
    // What the backend was last told; a difference from paused is work for Run.
    bool pauseApplied = false;
    bool discardPending = false;
    bool closing = false;
    uint64_t playedBytes = 0;
    uint64_t bufferedBytes = 0;
    DWORD volume = 0xFFFFFFFF;
    std::atomic<bool> cut{false};
    // The volume is applied to this copy, so the caller's samples stay as they were.
    std::vector<uint8_t> scratch;

    std::thread thread;
    // Kept apart from thread, which no longer has this id once it is detached.
    std::thread::id threadId;

    void Run(std::shared_ptr<WaveOutDevice> self);
    void Deliver(const Notice& notice);
    bool HasWork() const;
    void PlayChunk(std::unique_lock<std::mutex>& lock);
    void Finish(WAVEHDR* header);
    void Cut(); // with mutex held; wakes a backend write that waits
};

namespace {

std::mutex registryMutex;
std::map<WaveOutDevice*, std::shared_ptr<WaveOutDevice>>& Registry()
{
    static std::map<WaveOutDevice*, std::shared_ptr<WaveOutDevice>> devices;
    return devices;
}

std::shared_ptr<WaveOutDevice> Find(HWAVEOUT handle)
{
    // The shared pointer handed out keeps the device alive for the call even if its thread
    // unregisters it meanwhile.
    std::lock_guard lock(registryMutex);
    auto it = Registry().find(handle);
    return it == Registry().end() ? nullptr : it->second;
}

bool IsSupportedFormat(const WAVEFORMATEX& f)
{
    const bool pcm = f.wFormatTag == WAVE_FORMAT_PCM
        && (f.wBitsPerSample == 8 || f.wBitsPerSample == 16 || f.wBitsPerSample == 24
            || f.wBitsPerSample == 32);
    const bool real = f.wFormatTag == WAVE_FORMAT_IEEE_FLOAT && f.wBitsPerSample == 32;
    // 24-bit stereo, for example, must have frames of 2 * 3 = 6 bytes. PlayChunk divides by
    // nBlockAlign, and this check rules out zero.
    return (pcm || real) && f.nChannels >= 1 && f.nChannels <= 8 && f.nSamplesPerSec >= 1000
        && f.nSamplesPerSec <= 384000 && f.nBlockAlign == f.nChannels * (f.wBitsPerSample / 8);
}

bool ValidHeader(const WAVEHDR* header, UINT size)
{
    // Only an empty buffer may come without data.
    return header && size >= sizeof(WAVEHDR) && (header->lpData || header->dwBufferLength == 0);
}

// Runs a call on an open device under its lock; an unknown handle is refused.
template <typename Call> MMRESULT WithDevice(HWAVEOUT handle, Call call)
{
    auto device = Find(handle);
    if (!device)
        return MMSYSERR_INVALHANDLE;
    // Declared after the shared pointer, so the mutex is unlocked before what may be the last
    // reference to it goes away.
    std::lock_guard lock(device->mutex);
    return call(*device);
}

} // namespace

// Called without the mutex, because the callback may call back into the device and would otherwise
// block on it.
void WaveOutDevice::Deliver(const Notice& notice)
{
    if (callback)
        callback(this, notice.message, instance, reinterpret_cast<uintptr_t>(notice.header), 0);
}

bool WaveOutDevice::HasWork() const
{
    // While paused, queued buffers are no work, but notices, a reset's discard and closing still
    // are.
    return !notices.empty() || closing || discardPending || paused != pauseApplied
        || (!paused && !queue.empty());
}

void WaveOutDevice::Cut()
{
    cut = true;
    changed.notify_all();
    // Null once Run has taken the backend away to close it.
    if (backend)
        backend->Interrupt();
}

// Needs the mutex held and the header at the front of the queue. The notice is only queued, so a
// reset does not run the callback itself.
void WaveOutDevice::Finish(WAVEHDR* header)
{
    queue.pop_front();
    headOffset = 0;
    header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
    notices.push_back({WOM_DONE, header});
}

void WaveOutDevice::PlayChunk(std::unique_lock<std::mutex>& lock)
{
    WAVEHDR* header = queue.front();
    const size_t remaining = header->dwBufferLength - std::min<size_t>(headOffset, header->dwBufferLength);
    // With 4-byte frames and chunks of 3,528 bytes, a buffer of 8,000 bytes goes out as 3,528,
    // 3,528 and 944 if each write is taken whole.
    const size_t frames = std::min(remaining, chunkBytes) / format.nBlockAlign;
    if (frames == 0) {
        Finish(header); // a part frame at the end cannot be played
        return;
    }
    const size_t bytes = frames * format.nBlockAlign;
    scratch.assign(header->lpData + headOffset, header->lpData + headOffset + bytes);
    // Both volumes are read afresh for each chunk, so a change is heard from the next chunk on.
    audio::ApplyVolume(format, audio::CombineVolume(volume, audio::OutputGain()), scratch.data(), bytes);
    // Comparing this count and not the header also catches a header that was reset and written
    // again while the lock was open.
    const uint64_t resetsBefore = resetCount;
    // Cleared before the lock is let go: a pause or reset from here on sets it again and reaches
    // the write below.
    cut = false;
    lock.unlock();
    long taken = backend->Write(scratch.data(), bytes, cut);
    const uint64_t buffered = backend->BufferedBytes();
    lock.lock();
    if (resetCount != resetsBefore)
        return; // the buffer came back by the reset meanwhile
    if (taken < 0)
        taken = long(bytes); // a failing output must not hold the buffers for ever
    // An interrupted write may take less than it was offered; the next chunk starts at the first
    // byte not taken.
    headOffset += size_t(taken);
    playedBytes += uint64_t(taken);
    bufferedBytes = buffered;
    // Finished now and not on the next round, since a pause in between would hold back WOM_DONE
    // for a buffer already used up.
    if (header->dwBufferLength - headOffset < format.nBlockAlign)
        Finish(header);
}

void WaveOutDevice::Run(std::shared_ptr<WaveOutDevice> self)
{
    std::unique_lock lock(mutex);
    for (;;) {
        changed.wait(lock, [&] { return HasWork(); });
        // A reset drops the buffered sound before the blocks it returned are announced.
        if (discardPending) {
            discardPending = false;
            lock.unlock();
            backend->Discard();
            lock.lock();
            bufferedBytes = 0;
            continue;
        }
        if (!notices.empty()) {
            // One notice a round, so a reset made in the callback discards the buffered sound
            // before the next notice goes out.
            const Notice notice = notices.front();
            notices.pop_front();
            lock.unlock();
            Deliver(notice);
            lock.lock();
            continue;
        }
        if (paused != pauseApplied) {
            // Recorded before unlocking: if paused flips during the backend call, the next round
            // sees the difference. A pause undone before Run gets here costs no backend call.
            pauseApplied = paused;
            const bool pause = paused;
            lock.unlock();
            pause ? backend->Pause() : backend->Resume();
            lock.lock();
            continue;
        }
        // Looked at only after the notices have run out, which makes WOM_CLOSE the last one.
        if (closing)
            break;
        PlayChunk(lock);
    }
    // Taken under the lock: a closer may be interrupting the backend right now.
    std::unique_ptr<audio::WaveOutBackend> closed = std::move(backend);
    lock.unlock();
    // The backend is gone before WOM_CLOSE is given, and it is destroyed without the mutex.
    closed.reset();
    Deliver({WOM_CLOSE, nullptr});
    std::lock_guard registryLock(registryMutex);
    // Unregistered after the notice, so the handle can still be looked up inside the WOM_CLOSE
    // callback.
    Registry().erase(this);
    // self keeps the device alive until here; a close from a notice left the thread detached.
    (void)self;
}

MMRESULT waveOutOpen(HWAVEOUT* handle, UINT deviceId, const WAVEFORMATEX* format, WaveOutProc callback,
    uintptr_t instance, DWORD flags)
{
    if (!handle || !format)
        return MMSYSERR_INVALPARAM;
    *handle = nullptr;
    if (deviceId != WAVE_MAPPER && deviceId != 0)
        return MMSYSERR_BADDEVICEID;
    if (flags != CALLBACK_NULL && flags != CALLBACK_FUNCTION)
        return MMSYSERR_INVALFLAG;
    if (flags == CALLBACK_FUNCTION && !callback)
        return MMSYSERR_INVALPARAM;
    if (!IsSupportedFormat(*format))
        return WAVERR_BADFORMAT;

    auto device = std::make_shared<WaveOutDevice>();
    device->format = *format;
    // Only the fixed part of the format is copied, so no extra bytes are claimed to follow it.
    device->format.cbSize = 0;
    device->callback = flags == CALLBACK_FUNCTION ? callback : nullptr;
    device->instance = instance;
    MMRESULT result = MMSYSERR_NOERROR;
    device->backend = audio::OpenWaveOutBackend(device->format, &result);
    if (!device->backend)
        return result;
    // 44,100 frames a second give 882 frames a chunk; 11,025 give 220, rounded down.
    const size_t framesPerChunk
        = std::max<size_t>(1, size_t(format->nSamplesPerSec) * chunkMilliseconds / 1000);
    device->chunkBytes = framesPerChunk * format->nBlockAlign;
    // Queued before the thread exists, so it is the first notice.
    device->notices.push_back({WOM_OPEN, nullptr});
    {
        // Registered before the thread starts, so that a callback can use the handle as early as
        // WOM_OPEN.
        std::lock_guard lock(registryMutex);
        Registry()[device.get()] = device;
    }
    try {
        // Run begins by taking this mutex, so no callback can call close before threadId is set.
        std::lock_guard lock(device->mutex);
        device->thread = std::thread(&WaveOutDevice::Run, device.get(), device);
        device->threadId = device->thread.get_id();
    } catch (const std::system_error&) {
        // The registry holds a reference of its own, so the device would stay there for good
        // without this.
        std::lock_guard lock(registryMutex);
        Registry().erase(device.get());
        return MMSYSERR_NOMEM;
    }
    *handle = device.get();
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutClose(HWAVEOUT handle)
{
    auto device = Find(handle);
    if (!device)
        return MMSYSERR_INVALHANDLE;
    std::unique_lock lock(device->mutex);
    // A second close is turned away here, so the thread is joined or detached once.
    if (device->closing)
        return MMSYSERR_INVALHANDLE;
    if (!device->queue.empty())
        return WAVERR_STILLPLAYING;
    device->closing = true;
    device->Cut();
    const bool fromNotice = std::this_thread::get_id() == device->threadId;
    // Run needs the mutex to finish; joining with it held would never end.
    lock.unlock();
    // A thread cannot join itself. Closing from a notice therefore returns first and WOM_CLOSE
    // follows, whereas a close from elsewhere returns after WOM_CLOSE was given.
    if (fromNotice)
        device->thread.detach();
    else
        device->thread.join();
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT handle, WAVEHDR* header, UINT size)
{
    return WithDevice(handle, [&](WaveOutDevice&) -> MMRESULT {
        if (!ValidHeader(header, size))
            return MMSYSERR_INVALPARAM;
        header->dwFlags |= WHDR_PREPARED;
        return MMSYSERR_NOERROR;
    });
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT handle, WAVEHDR* header, UINT size)
{
    return WithDevice(handle, [&](WaveOutDevice&) -> MMRESULT {
        // The data pointer is not checked, unlike in prepare and write: unpreparing does not need
        // the samples.
        if (!header || size < sizeof(WAVEHDR))
            return MMSYSERR_INVALPARAM;
        if (header->dwFlags & WHDR_INQUEUE)
            return WAVERR_STILLPLAYING;
        header->dwFlags &= ~WHDR_PREPARED;
        return MMSYSERR_NOERROR;
    });
}

MMRESULT waveOutWrite(HWAVEOUT handle, WAVEHDR* header, UINT size)
{
    return WithDevice(handle, [&](WaveOutDevice& device) -> MMRESULT {
        if (!ValidHeader(header, size))
            return MMSYSERR_INVALPARAM;
        if (device.closing)
            return MMSYSERR_INVALHANDLE;
        if (!(header->dwFlags & WHDR_PREPARED))
            return WAVERR_UNPREPARED;
        if (header->dwFlags & WHDR_INQUEUE)
            return WAVERR_STILLPLAYING;
        // From here until WHDR_DONE the device keeps the pointer, so the header and its data must
        // stay in place.
        header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
        device.queue.push_back(header);
        device.changed.notify_all();
        return MMSYSERR_NOERROR;
    });
}

MMRESULT waveOutPause(HWAVEOUT handle)
{
    return WithDevice(handle, [](WaveOutDevice& device) -> MMRESULT {
        device.paused = true;
        // Interrupts the write in progress, so Run soon gets round to pausing the backend;
        // headOffset keeps the place in the buffer.
        device.Cut();
        return MMSYSERR_NOERROR;
    });
}

MMRESULT waveOutRestart(HWAVEOUT handle)
{
    return WithDevice(handle, [](WaveOutDevice& device) -> MMRESULT {
        device.paused = false;
        device.changed.notify_all();
        return MMSYSERR_NOERROR;
    });
}

MMRESULT waveOutReset(HWAVEOUT handle)
{
    return WithDevice(handle, [](WaveOutDevice& device) -> MMRESULT {
        // Buffers are marked done at once, in the order they were written; their notices follow
        // from the device's thread.
        while (!device.queue.empty())
            device.Finish(device.queue.front());
        ++device.resetCount;
        // A reset also ends a pause; Run resumes the backend if it had been told to pause.
        device.paused = false;
        device.discardPending = true;
        device.playedBytes = 0;
        device.bufferedBytes = 0;
        device.Cut();
        return MMSYSERR_NOERROR;
    });
}

MMRESULT waveOutGetPosition(HWAVEOUT handle, uint64_t* playedBytes)
{
    return WithDevice(handle, [&](WaveOutDevice& device) -> MMRESULT {
        // Bytes the backend still holds do not count as played: 10,584 written with 3,528 buffered
        // give 7,056. Both figures date from the last chunk, and the smaller one is subtracted so
        // that the result cannot go below zero.
        if (!playedBytes)
            return MMSYSERR_INVALPARAM;
        *playedBytes = device.playedBytes - std::min(device.bufferedBytes, device.playedBytes);
        return MMSYSERR_NOERROR;
    });
}

namespace {
// One gain for the whole process, on top of each device's volume; it is atomic because no single
// device's mutex could guard it.
std::atomic<DWORD> outputGain{0xFFFFFFFF};
} // namespace

void audio::SetOutputGain(DWORD volume)
{
    outputGain = volume;
}

DWORD audio::OutputGain()
{
    return outputGain;
}

MMRESULT waveOutSetVolume(HWAVEOUT handle, DWORD volume)
{
    return WithDevice(handle, [&](WaveOutDevice& device) -> MMRESULT {
        device.volume = volume;
        return MMSYSERR_NOERROR;
    });
}

// Reports the device's own volume, without the process-wide gain.
MMRESULT waveOutGetVolume(HWAVEOUT handle, DWORD* volume)
{
    return WithDevice(handle, [&](WaveOutDevice& device) -> MMRESULT {
        if (!volume)
            return MMSYSERR_INVALPARAM;
        *volume = device.volume;
        return MMSYSERR_NOERROR;
    });
}
