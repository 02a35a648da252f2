/*
 * Passes each sample to the sink and then to the frame callback, and can hold the sending thread
 * back until a consumer has taken the frame before. One mutex guards the shared state, and one
 * condition variable wakes the waits in Receive, Stop and SetStreaming. Run keeps the upstream
 * only if SetInputType came first, and samples that arrive while the filter is not running are
 * dropped. The picture values are stored for whoever reads them; the sample path does not apply
 * them.
 */
#include "camera/filters/camtransform/TransformFilter.h"

#include <algorithm>

namespace camtransform {

namespace {

struct FormatBits {
    InputFormat format;
    int code;
    int bits;
};

// Bits are averages over a picture: I420 has 8 bits of luma and 4 of shared chroma per pixel, so
// 12; Yvu9 has 8 and 1, so 9.
constexpr FormatBits kFormats[] = {
    {InputFormat::Rgb555, 0, 16},
    {InputFormat::Rgb565, 1, 16},
    {InputFormat::Rgb24, 2, 24},
    {InputFormat::Rgb32, 3, 32},
    {InputFormat::Yuy2, 4, 16},
    {InputFormat::Yvu9, 5, 9},
    {InputFormat::I420, 6, 12},
    {InputFormat::Other, 7, 8},
};

} // namespace

std::atomic<int> TransformFilter::s_live{0};

TransformFilter::TransformFilter()
{
    // Without this an input that was never set would read 0, not 5000.
    for (auto& array : m_values) {
        for (long& value : array)
            value = kDefaultValue;
    }
    ++s_live;
}

TransformFilter::~TransformFilter()
{
    Stop();
    --s_live;
}

const char* TransformFilter::PinName(int pin) const
{
    if (pin == 0)
        return kInputPinName;
    return pin == 1 ? kOutputPinName : nullptr;
}

bool TransformFilter::SetInputType(bool video, InputFormat format, int width, int height)
{
    if (!video)
        return false;
    std::lock_guard lock(m_mutex);
    m_width = width;
    m_height = height;
    for (const FormatBits& f : kFormats) {
        if (f.format == format) {
            m_formatCode = f.code;
            m_bitsPerPixel = f.bits;
        }
    }
    m_connected = true;
    return true;
}

bool TransformFilter::IsInputConnected() const
{
    std::lock_guard lock(m_mutex);
    return m_connected;
}

void TransformFilter::DisconnectInput()
{
    std::lock_guard lock(m_mutex);
    m_connected = false;
}

Result TransformFilter::ConnectOutput(SampleSink sink, void* context)
{
    std::lock_guard lock(m_mutex);
    // A null sink gets through without a connected input, so the output can be disconnected after
    // the input.
    if (!m_connected && sink)
        return kNotConnected;
    m_sink = sink;
    m_sinkContext = context;
    return kOk;
}

Result TransformFilter::Run(Upstream* upstream)
{
    std::lock_guard lock(m_mutex);
    // With no input or a null upstream the filter still runs and passes samples on, but takes no
    // upstream.
    if (m_connected && upstream) {
        m_upstream = upstream;
        long values[kValueArrays] = {};
        // The mutex is held during this call, so the upstream must not call back into the filter.
        // A failed read leaves the former values in place.
        if (upstream->ReadPictureValues(values))
            std::copy(std::begin(values), std::end(values), m_upstreamValues);
        m_firstFlag = m_sink ? 1 : 0;
        m_frameTaken = false;
    }
    m_running = true;
    return kOk;
}

Result TransformFilter::Stop()
{
    std::unique_lock lock(m_mutex);
    // Cleared before the notify, so a Receive held in WaitUntilTaken wakes, ends its sample and
    // lets the wait below finish. A sink or callback must not call Stop, as it would wait for its
    // own sample.
    m_running = false;
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return !m_inSample; });
    m_upstream = nullptr;
    m_firstFlag = 0;
    m_secondFlag = 0;
    return kOk;
}

void TransformFilter::WaitUntilTaken(std::unique_lock<std::mutex>& lock)
{
    m_changed.wait(lock, [this] { return !m_frameTaken || !m_running; });
}

void TransformFilter::Receive(const uint8_t* data, size_t length)
{
    std::unique_lock lock(m_mutex);
    // A sample that arrives while another is in progress is dropped, not queued.
    if (!m_running || m_inSample || !data)
        return;
    m_inSample = true;
    const SampleSink sink = m_sink;
    void* context = m_sinkContext;
    const int width = m_width;
    const int height = m_height;
    // The sink and callback run unlocked, on copies taken above, so they can use the filter's
    // getters without deadlocking on the non-recursive mutex.
    lock.unlock();
    if (sink)
        sink(context, data, length);
    if (const FrameCallback callback = m_callbacks[0])
        callback(const_cast<unsigned char*>(data), width, height, int(length));
    lock.lock();
    // With two frames pending and the flag clear, the first sample sets the flag and leaves 1, the
    // second waits for the flag to be cleared and leaves 0, and the third passes without waiting.
    if (m_pendingFrames > 0) {
        WaitUntilTaken(lock);
        if (m_running) {
            m_frameTaken = true;
            --m_pendingFrames;
        }
    }
    m_inSample = false;
    m_changed.notify_all();
}

Result TransformFilter::SetStreaming(bool on)
{
    m_streaming = on;
    if (on)
        return kOk;
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_inSample; });
    return kOk;
}

Result TransformFilter::SetWords(long a, long b, int index)
{
    std::lock_guard lock(m_mutex);
    // SetPictureValue cannot reach row 0, as its arrays start at 1. Other indexes are accepted
    // without effect.
    if (index == 0) {
        m_values[0][0] = a;
        m_values[0][1] = b;
    }
    return kOk;
}

void TransformFilter::InstallCallback(int slot, FrameCallback callback)
{
    for (int i = 0; i < 4; ++i)
        m_callbacks[i] = i == slot ? callback : nullptr;
}

Result TransformFilter::SetFrameCallback(FrameCallback callback)
{
    InstallCallback(0, callback);
    return kOk;
}

Result TransformFilter::SetOtherCallback(int slot, FrameCallback callback)
{
    if (slot < 1 || slot > 3)
        return kFail;
    InstallCallback(slot, callback);
    return kOk;
}

// The consumer has taken the frame the filter waits on.
Result TransformFilter::WaitFrameTaken()
{
    std::lock_guard lock(m_mutex);
    if (!m_upstream)
        return kFail;
    m_frameTaken = false;
    m_changed.notify_all();
    return kOk;
}

// Releases a held sample as WaitFrameTaken does, but needs no upstream and reports kFail even so.
Result TransformFilter::WaitFrameTakenFailing()
{
    std::lock_guard lock(m_mutex);
    m_frameTaken = false;
    m_changed.notify_all();
    return kFail;
}

// Every input index stands for input 0.
Result TransformFilter::MarkPending(int)
{
    std::lock_guard lock(m_mutex);
    if (m_pendingMask & 1)
        return kOk;
    // Without an upstream, a mark and then a clear add two pending frames; with one, only the
    // clear adds. A repeated mark adds none.
    if (m_pendingMask != 0 || !m_upstream)
        ++m_pendingFrames;
    m_pendingMask |= 1;
    return kOk;
}

Result TransformFilter::ClearPending(int)
{
    std::lock_guard lock(m_mutex);
    if (m_pendingMask & 1) {
        m_pendingMask &= uint16_t(~1u);
        ++m_pendingFrames;
    }
    return kOk;
}

uint16_t TransformFilter::GetPendingMask()
{
    std::lock_guard lock(m_mutex);
    return m_pendingMask;
}

Result TransformFilter::CountPendingIf(int flag, int value)
{
    if (!flag || !value)
        return kFail;
    return CountPending();
}

Result TransformFilter::CountPending()
{
    std::lock_guard lock(m_mutex);
    ++m_pendingFrames;
    return kOk;
}

int TransformFilter::PendingFrames() const
{
    std::lock_guard lock(m_mutex);
    return m_pendingFrames;
}

Result TransformFilter::SetPictureValue(int array, int index, long value)
{
    if (array < 1 || array > kValueArrays || index < 0 || index >= kInputs)
        return kFail;
    std::lock_guard lock(m_mutex);
    if (m_values[array][index] != value)
        ++m_changeCounts[array];
    m_values[array][index] = value;
    return kOk;
}

Result TransformFilter::GetPictureValue(int array, int index, long* value)
{
    if (array < 1 || array > kValueArrays || index < 0 || index >= kInputs || !value)
        return kFail;
    std::lock_guard lock(m_mutex);
    *value = m_values[array][index];
    return kOk;
}

// Returns 2 whatever the room, so a caller can pass null to learn the count.
int TransformFilter::GetPages(const char** classIds, int room) const
{
    const char* pages[] = {kColorPageClassId, kSensorPageClassId};
    for (int i = 0; i < room && i < 2 && classIds; ++i)
        classIds[i] = pages[i];
    return 2;
}

bool TransformFilter::HasUpstream() const
{
    std::lock_guard lock(m_mutex);
    return m_upstream != nullptr;
}

uint8_t TransformFilter::GetFirstFlag()
{
    std::lock_guard lock(m_mutex);
    return m_firstFlag;
}

Result TransformFilter::SetSecondFlag(uint8_t value)
{
    std::lock_guard lock(m_mutex);
    m_secondFlag = value;
    return kOk;
}

uint8_t TransformFilter::GetSecondFlag()
{
    std::lock_guard lock(m_mutex);
    return m_secondFlag;
}

} // namespace camtransform
