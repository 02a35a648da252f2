/*
 * Plays a media file on one worker thread and hands its samples to the caller's callback at the
 * moment they are due. Public calls take the mutex, check the file state and either queue a
 * request, change shared state or read what the open stored; results of Open, Start, Stop and
 * Close come later through OnStatus. The worker takes requests before samples, and calls the
 * callback with the mutex released, so a callback may call back into the reader. Open must have
 * succeeded before playback or queries are accepted, and Close must finish before another Open.
 */
#include "platform/media/WMReader.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <limits>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// A sample buffer of the reader's own, for outputs the caller does not allocate.
class ReaderBuffer final : public INSSBuffer {
public:
    explicit ReaderBuffer(DWORD size)
        : bytes_(size)
    {
    }

    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        // Callers get the same INSSBuffer pointer for both ids, and COM requires the out pointer
        // to be null when an interface is refused.
        if (riid != IID_IUnknown && riid != IID_INSSBuffer) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<INSSBuffer*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ULONG(++refCount_); }
    ULONG Release() override
    {
        // The count is kept in a local because the object may be gone by the time it is returned.
        const long count = --refCount_;
        if (count == 0)
            delete this;
        return ULONG(count);
    }
    HRESULT GetLength(DWORD* length) override { return Report(length, length_); }
    // Only the used length changes. The storage keeps the size it was constructed with, so
    // pointers given out by GetBuffer stay valid for the buffer's life.
    HRESULT SetLength(DWORD length) override
    {
        if (length > bytes_.size())
            return E_INVALIDARG;
        length_ = length;
        return S_OK;
    }
    HRESULT GetMaxLength(DWORD* length) override { return Report(length, DWORD(bytes_.size())); }
    HRESULT GetBuffer(BYTE** buffer) override
    {
        if (!buffer)
            return E_POINTER;
        *buffer = bytes_.data();
        return S_OK;
    }
    HRESULT GetBufferAndLength(BYTE** buffer, DWORD* length) override
    {
        if (!buffer || !length)
            return E_POINTER;
        *buffer = bytes_.data();
        *length = length_;
        return S_OK;
    }

private:
    // Private, so the buffer can't live on the stack or be deleted directly; the last Release
    // frees it.
    ~ReaderBuffer() = default;
    static HRESULT Report(DWORD* out, DWORD value)
    {
        if (!out)
            return E_POINTER;
        *out = value;
        return S_OK;
    }

    // Starts at one: the creator holds the first reference and must release it, as Deliver does
    // after OnSample. A callback that keeps the buffer longer adds its own.
    std::atomic<long> refCount_{1};
    std::vector<BYTE> bytes_;
    DWORD length_ = 0;
};

// Open and Close move the state to Opening and Closing at once, on the caller's thread; the worker
// moves it on to Open or None when the work is done. In between, further calls that need an open
// file are refused.
enum class FileState { None, Opening, Open, Closing };

enum class RequestKind { Open, Start, Stop, Close };

// A queued Open owns one reference to its callback, which passes to Impl::callback when the worker
// handles it. start and duration matter to a Start request alone.
struct Request {
    RequestKind kind;
    std::filesystem::path path{};
    IWMReaderCallback* callback = nullptr;
    QWORD start = 0;
    QWORD duration = 0;
};

// Serves the two-call pattern: a null value asks for the size, a second call fetches the data.
// When the room given is too small, length receives the size needed and nothing is copied. length
// must not be null; the caller checks that.
HRESULT CopyAttribute(
    const void* data, WORD size, WMT_ATTR_DATATYPE kind, WMT_ATTR_DATATYPE* type, BYTE* value, WORD* length)
{
    if (type)
        *type = kind;
    if (!value) {
        *length = size;
        return S_OK;
    }
    if (*length < size) {
        *length = size;
        return ASF_E_BUFFERTOOSMALL;
    }
    std::memcpy(value, data, size);
    *length = size;
    return S_OK;
}

} // namespace

struct WMReader::Impl {
    std::mutex mutex;
    std::condition_variable changed;
    // Handled in the order queued, so a Close that follows an Open still finds that open finished
    // or given up.
    std::deque<Request> requests;
    bool quit = false;
    // Atomic because the worker's file open is given its address and runs without the mutex.
    std::atomic<bool> cancel{false};

    // Shared with the callers' threads, under mutex.
    FileState state = FileState::None;
    int videoBitCount = 24;
    std::vector<media::MediaOutput> outputs;
    media::MediaAttributes attributes;
    // One entry for each output, all false after an open: samples use the reader's own buffers
    // until SetAllocateForOutput asks otherwise.
    std::vector<bool> allocate;
    bool playing = false;
    bool paused = false;
    Clock::time_point clockStart; // when media time origin is due
    Clock::time_point pausedAt;
    QWORD origin = 0;
    // Media time at which playback ends, itself excluded; the maximum value means play to the end
    // of the file.
    QWORD end = std::numeric_limits<QWORD>::max();
    uint64_t startCount = 0; // a new Start or Stop drops the sample being waited for

    // The worker's own.
    std::unique_ptr<media::MediaFile> file;
    std::filesystem::path path;
    // Holds the reference taken in Open; advanced holds a second one, from QueryInterface. Both
    // are given back by ReleaseCallback.
    IWMReaderCallback* callback = nullptr;
    IWMReaderCallbackAdvanced* advanced = nullptr;
    media::MediaSample next;
    bool haveNext = false;
    // Set when a file had to be reopened for lack of seeking: samples that end at or before this
    // time are read and thrown away.
    QWORD skipBefore = 0;

    std::thread worker;

    void Run();
    void Handle(const Request& request);
    void HandleOpen(const Request& request);
    void HandleStart(const Request& request);
    void HandleClose();
    void PlayStep(std::unique_lock<std::mutex>& lock);
    void Deliver(const media::MediaSample& sample, bool allocateIt);

    // A caller's call on the open file, under the lock; refused while no file is open.
    template <typename Call> HRESULT WhileOpen(Call call)
    {
        std::lock_guard lock(mutex);
        if (state != FileState::Open)
            return NS_E_INVALID_REQUEST;
        return call();
    }
    // The same for reading one of the file's outputs; refused for one it does not have.
    template <typename Read> HRESULT ReadOutput(DWORD output, Read read)
    {
        return WhileOpen([&]() -> HRESULT {
            if (output >= outputs.size())
                return E_INVALIDARG;
            read(outputs[output]);
            return S_OK;
        });
    }

    void Notify(WMT_STATUS status, HRESULT result)
    {
        if (callback)
            callback->OnStatus(status, result);
    }
    void ReleaseCallback()
    {
        if (advanced)
            advanced->Release();
        if (callback)
            callback->Release();
        advanced = nullptr;
        callback = nullptr;
    }
};

void WMReader::Impl::Run()
{
    std::unique_lock lock(mutex);
    while (!quit) {
        if (!requests.empty()) {
            const Request request = std::move(requests.front());
            requests.pop_front();
            // The handlers lock the mutex themselves and may spend long in file reading or in the
            // callback, so it can't be held here.
            lock.unlock();
            Handle(request);
            lock.lock();
            continue;
        }
        if (playing && !paused) {
            PlayStep(lock);
            continue;
        }
        // No predicate is needed: the loop tests everything again after a wake-up, and the mutex
        // is held from those tests to the wait, so no notification is lost between them.
        changed.wait(lock);
    }
}

void WMReader::Impl::Handle(const Request& request)
{
    switch (request.kind) {
    case RequestKind::Open:
        HandleOpen(request);
        break;
    case RequestKind::Start:
        HandleStart(request);
        break;
    case RequestKind::Stop:
        haveNext = false;
        {
            std::lock_guard lock(mutex);
            playing = false;
        }
        Notify(WMT_STOPPED, S_OK);
        break;
    case RequestKind::Close:
        HandleClose();
        break;
    }
}

void WMReader::Impl::HandleOpen(const Request& request)
{
    callback = request.callback;
    IWMReaderCallbackAdvanced* more = nullptr;
    if (SUCCEEDED(callback->QueryInterface(IID_IWMReaderCallbackAdvanced, reinterpret_cast<void**>(&more))))
        advanced = more;
    path = request.path;
    int bitCount = 24;
    {
        std::lock_guard lock(mutex);
        bitCount = videoBitCount;
    }
    HRESULT result = S_OK;
    file = media::MediaFile::Open(path, bitCount, &cancel, &result);
    bool closing = false;
    {
        std::lock_guard lock(mutex);
        // A Close may have come while the file was opening. Its state must stand, or callers would
        // be let in between this open and the queued close.
        closing = state == FileState::Closing;
        if (file) {
            outputs = file->Outputs();
            attributes = file->Attributes();
            allocate.assign(outputs.size(), false);
        }
        if (!closing)
            state = file ? FileState::Open : FileState::None;
    }
    // The state is already set, so a callback that learns of success here can call Start right
    // away.
    Notify(WMT_OPENED, result);
    // A failed open ends the callback's part, unless a close asked meanwhile still reports to it.
    if (!file && !closing)
        ReleaseCallback();
}

void WMReader::Impl::HandleStart(const Request& request)
{
    if (!file)
        return;
    // A sample read ahead belongs to the old position and must not be played after the new start.
    haveNext = false;
    skipBefore = 0;
    if (!file->Seek(request.start)) {
        // A file that cannot seek is read again from its start.
        HRESULT result = S_OK;
        int bitCount = 24;
        {
            std::lock_guard lock(mutex);
            bitCount = videoBitCount;
        }
        auto again = media::MediaFile::Open(path, bitCount, &cancel, &result);
        if (!again) {
            Notify(WMT_ERROR, result);
            return;
        }
        // The old file is replaced only once the new one is open. Reading then begins at the
        // front, and PlayStep discards samples up to the requested start.
        file = std::move(again);
        skipBefore = request.start;
    }
    {
        std::lock_guard lock(mutex);
        playing = true;
        paused = false;
        origin = request.start;
        end = request.duration ? request.start + request.duration : std::numeric_limits<QWORD>::max();
        // Taken after the seek or reopen, so the time those took does not make the first samples
        // late.
        clockStart = Clock::now();
    }
    Notify(WMT_STARTED, S_OK);
}

void WMReader::Impl::HandleClose()
{
    file.reset();
    haveNext = false;
    {
        std::lock_guard lock(mutex);
        state = FileState::None;
        outputs.clear();
        attributes = {};
        allocate.clear();
        playing = false;
        paused = false;
        // Close raised this flag to stop an open in progress; left set, it would make the next
        // open give up too.
        cancel = false;
    }
    // The callback hears of the close before its reference is dropped, since that may be the last
    // one.
    Notify(WMT_CLOSED, S_OK);
    ReleaseCallback();
}

// Enters and leaves with the lock held, but releases it while reading and delivering. One call
// reads a sample if none is waiting, sleeps until it is due and delivers it; an interrupted call
// returns early and the next one resumes with the same sample.
void WMReader::Impl::PlayStep(std::unique_lock<std::mutex>& lock)
{
    const uint64_t startsBefore = startCount;
    if (!haveNext) {
        lock.unlock();
        HRESULT result = S_OK;
        bool got = file->NextSample(&next, &result);
        // With skipBefore 1000, a sample at 900 lasting 100 is dropped, while one at 950 lasting
        // 100 is kept because it reaches past the start. Counting a zero duration as 1 keeps a
        // sample at exactly 1000.
        while (got && next.time + std::max<QWORD>(next.duration, 1) <= skipBefore)
            got = file->NextSample(&next, &result);
        lock.lock();
        // A Start, Stop or Close arrived during the read. The sample, or an end of file, belongs
        // to the old run and must be neither played nor reported.
        if (startCount != startsBefore)
            return;
        if (!got || next.time >= end) {
            // Cleared before the notifications, while the lock is still held, so the loop does not
            // read on past the end.
            playing = false;
            lock.unlock();
            if (SUCCEEDED(result)) {
                Notify(WMT_END_OF_STREAMING, S_OK);
                Notify(WMT_EOF, S_OK);
            } else {
                Notify(WMT_ERROR, result);
            }
            lock.lock();
            return;
        }
        haveNext = true;
    }
    const bool audio
        = next.output < outputs.size() && outputs[next.output].type.majortype == MajorType::Audio;
    const auto lead = audio ? std::chrono::milliseconds(kAudioLeadMs) : std::chrono::milliseconds(0);
    // Media times count in units of 100 ns. With origin 20,000,000 and a sample at 25,000,000 the
    // offset is 5,000,000 units, half a second after clockStart; audio is handed over kAudioLeadMs
    // earlier. A due time already past means delivery at once.
    const auto offset = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<int64_t, std::ratio<1, 10000000>>(int64_t(next.time) - int64_t(origin)));
    const Clock::time_point due = clockStart + offset - lead;
    const bool interrupted = changed.wait_until(
        lock, due, [&] { return quit || !requests.empty() || paused || startCount != startsBefore; });
    if (interrupted)
        return; // the loop sees what changed; the sample waits unless a start or stop drops it
    // Read after the wait, so a change made by SetAllocateForOutput while the sample was waiting
    // still applies to it.
    const bool allocateIt = next.output < allocate.size() && allocate[next.output];
    lock.unlock();
    Deliver(next, allocateIt);
    lock.lock();
    haveNext = false;
}

// Runs without the lock. A sample whose buffer can't be obtained or is too small is dropped, and
// playback goes on with the next one.
void WMReader::Impl::Deliver(const media::MediaSample& sample, bool allocateIt)
{
    const DWORD size = DWORD(sample.bytes.size());
    INSSBuffer* buffer = nullptr;
    // A callback without the advanced interface gets the reader's own buffer even when allocation
    // was asked for.
    if (allocateIt && advanced) {
        if (FAILED(advanced->AllocateForOutput(sample.output, size, &buffer)) || !buffer)
            return;
        DWORD room = 0;
        if (FAILED(buffer->GetMaxLength(&room)) || room < size) {
            buffer->Release();
            return;
        }
    } else {
        buffer = new ReaderBuffer(size);
    }
    BYTE* bytes = nullptr;
    if (SUCCEEDED(buffer->GetBuffer(&bytes)) && bytes) {
        std::memcpy(bytes, sample.bytes.data(), size);
        buffer->SetLength(size);
        callback->OnSample(sample.output, sample.time, sample.duration, sample.flags, buffer);
    }
    // Gives back the reader's reference, whether the buffer came from the callback or from here.
    buffer->Release();
}

WMReader::WMReader()
    : impl_(std::make_unique<Impl>())
{
    impl_->worker = std::thread([impl = impl_.get()] { impl->Run(); });
}

// Must not run on the worker, so not from within a callback: a thread can't join itself.
WMReader::~WMReader()
{
    {
        std::lock_guard lock(impl_->mutex);
        impl_->quit = true;
        impl_->cancel = true;
        // Opens the worker never took still own a callback reference. One it did take is released
        // through ReleaseCallback below.
        for (const Request& r : impl_->requests)
            if (r.kind == RequestKind::Open)
                r.callback->Release();
        impl_->requests.clear();
        impl_->changed.notify_all();
    }
    // The file and callback belong to the worker, so they are touched only after it has ended.
    impl_->worker.join();
    impl_->file.reset();
    impl_->ReleaseCallback();
}

void WMReader::SetVideoBitCount(int bitCount)
{
    std::lock_guard lock(impl_->mutex);
    // Values other than 32 become 24. The worker reads this when it opens a file, so it should be
    // set before Open.
    impl_->videoBitCount = bitCount == 32 ? 32 : 24;
}

// S_OK means the open was queued; its outcome arrives as WMT_OPENED. A missing file is refused
// here, with no status sent.
HRESULT WMReader::Open(const char16_t* path, IWMReaderCallback* callback)
{
    if (!path || !callback)
        return E_INVALIDARG;
    std::filesystem::path file(path);
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return NS_E_FILE_NOT_FOUND;
    std::lock_guard lock(impl_->mutex);
    if (impl_->state != FileState::None)
        return NS_E_INVALID_REQUEST;
    impl_->state = FileState::Opening;
    // The worker uses the callback after this call returns, so it needs a reference of its own.
    callback->AddRef();
    impl_->requests.push_back({RequestKind::Open, std::move(file), callback});
    impl_->changed.notify_all();
    return S_OK;
}

HRESULT WMReader::Close()
{
    std::lock_guard lock(impl_->mutex);
    if (impl_->state == FileState::None || impl_->state == FileState::Closing)
        return NS_E_INVALID_REQUEST;
    impl_->state = FileState::Closing;
    impl_->cancel = true; // gives up an open in progress
    // Ends the wait for the current sample's due time and makes PlayStep drop a sample it is just
    // reading.
    ++impl_->startCount;
    impl_->requests.push_back({RequestKind::Close});
    impl_->changed.notify_all();
    return S_OK;
}

HRESULT WMReader::GetOutputCount(DWORD* count)
{
    if (!count)
        return E_POINTER;
    return impl_->WhileOpen([&] {
        *count = DWORD(impl_->outputs.size());
        return S_OK;
    });
}

HRESULT WMReader::GetOutputProps(DWORD output, WM_MEDIA_TYPE* type)
{
    if (!type)
        return E_POINTER;
    return impl_->ReadOutput(output, [&](const media::MediaOutput& o) { *type = o.type; });
}

HRESULT WMReader::GetAttributeByName(
    WORD* stream, const char16_t* name, WMT_ATTR_DATATYPE* type, BYTE* value, WORD* length)
{
    // Only stream 0 is accepted.
    if (!stream || *stream != 0 || !name || !length)
        return E_INVALIDARG;
    return impl_->WhileOpen([&]() -> HRESULT {
        const media::MediaAttributes& a = impl_->attributes;
        const std::u16string_view key(name);
        const std::optional<std::u16string>* text = key == g_wszWMAuthor ? &a.author
            : key == g_wszWMTitle                                        ? &a.title
            : key == g_wszWMCopyright                                    ? &a.copyright
                                                                         : nullptr;
        if (text) {
            if (!*text)
                return ASF_E_NOTFOUND;
            // The size includes the closing null: a title of 3 characters takes (3 + 1) * 2 = 8
            // bytes. Sizes past 0xFFFF don't fit the WORD length, so texts of 32,767 characters or
            // more are refused.
            const size_t bytes = ((*text)->size() + 1) * sizeof(char16_t);
            if (bytes > 0xFFFF)
                return ASF_E_BUFFERTOOSMALL;
            return CopyAttribute((*text)->c_str(), WORD(bytes), WMT_TYPE_STRING, type, value, length);
        }
        if (key == g_wszWMDuration) {
            if (!a.duration)
                return ASF_E_NOTFOUND;
            const QWORD duration = *a.duration;
            return CopyAttribute(&duration, sizeof duration, WMT_TYPE_QWORD, type, value, length);
        }
        if (key == g_wszWMSeekable || key == g_wszWMBroadcast) {
            // Copied through a BOOL so that the caller receives the size WMT_TYPE_BOOL stands for.
            const BOOL flag = key == g_wszWMSeekable ? a.seekable : a.broadcast;
            return CopyAttribute(&flag, sizeof flag, WMT_TYPE_BOOL, type, value, length);
        }
        return ASF_E_NOTFOUND;
    });
}

HRESULT WMReader::Start(QWORD start, QWORD duration, float rate)
{
    if (rate != 1.0f)
        return E_INVALIDARG;
    return impl_->WhileOpen([&] {
        // Counted here rather than when the worker gets to the request, so a sample of the old run
        // still being read is dropped at once.
        ++impl_->startCount;
        impl_->requests.push_back({RequestKind::Start, {}, nullptr, start, duration});
        impl_->changed.notify_all();
        return S_OK;
    });
}

HRESULT WMReader::Stop()
{
    return impl_->WhileOpen([&] {
        ++impl_->startCount;
        impl_->requests.push_back({RequestKind::Stop});
        impl_->changed.notify_all();
        return S_OK;
    });
}

// Takes effect through the flag, not the queue. A sample already being delivered still goes out;
// one waiting for its time is kept for Resume.
HRESULT WMReader::Pause()
{
    return impl_->WhileOpen([&] {
        // A second Pause must not move pausedAt, or Resume would leave out part of the time stood
        // still.
        if (!impl_->paused) {
            impl_->paused = true;
            impl_->pausedAt = Clock::now();
            impl_->changed.notify_all();
        }
        return S_OK;
    });
}

HRESULT WMReader::Resume()
{
    return impl_->WhileOpen([&] {
        if (impl_->paused) {
            // Moves the whole schedule by the length of the pause: after a pause of 2 s, a sample
            // due 5 s after the start is due at 7 s.
            impl_->clockStart += Clock::now() - impl_->pausedAt;
            impl_->paused = false;
            impl_->changed.notify_all();
        }
        return S_OK;
    });
}

HRESULT WMReader::GetMaxOutputSampleSize(DWORD output, DWORD* size)
{
    if (!size)
        return E_POINTER;
    return impl_->ReadOutput(output, [&](const media::MediaOutput& o) { *size = o.maxSampleSize; });
}

HRESULT WMReader::SetAllocateForOutput(DWORD output, BOOL allocate)
{
    return impl_->WhileOpen([&]() -> HRESULT {
        if (output >= impl_->allocate.size())
            return E_INVALIDARG;
        impl_->allocate[output] = allocate != FALSE;
        return S_OK;
    });
}

// Reports a full buffer and no time left to wait, in any state, with or without an open file.
HRESULT WMReader::GetBufferProgress(DWORD* percent, QWORD* buffering)
{
    if (!percent)
        return E_POINTER;
    *percent = 100;
    if (buffering)
        *buffering = 0;
    return S_OK;
}
