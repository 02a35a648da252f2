/*
 * These tests drive WMReader the way a player does: Open, wait for the opened notice, Start, then
 * Pause, Stop or Close, while the reader calls back from a thread of its own. Recorder stores each
 * notice and sample under a mutex and wakes the test thread, which waits on a condition variable
 * for the notice it needs. The callback objects count references but never delete themselves, so
 * the tests can see from the counts when the reader has let go of them. The clips are made once
 * for the whole suite.
 */
#include "platform/media/WMReader.h"

#include "platform/testing/MediaFixtures.h"

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace fixtures = media::fixtures;
using namespace std::chrono_literals;

namespace {

// A caller's buffer for outputs it allocates itself.
class CallerBuffer final : public INSSBuffer {
public:
    explicit CallerBuffer(DWORD size)
        : bytes(size)
    {
    }
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ULONG(++refs); }
    // Only counts and never deletes, since the buffer is a member of Recorder. A count of 0 means
    // that the reader has given it back.
    ULONG Release() override { return ULONG(--refs); }
    // The comma expressions here and below make the assignment first and then return S_OK.
    HRESULT GetLength(DWORD* l) override { return *l = length, S_OK; }
    HRESULT SetLength(DWORD l) override { return length = l, S_OK; }
    HRESULT GetMaxLength(DWORD* l) override { return *l = DWORD(bytes.size()), S_OK; }
    HRESULT GetBuffer(BYTE** b) override { return *b = bytes.data(), S_OK; }
    HRESULT GetBufferAndLength(BYTE** b, DWORD* l) override { return *b = bytes.data(), *l = length, S_OK; }

    std::atomic<long> refs{0};
    std::vector<BYTE> bytes;
    DWORD length = 0;
};

// What is kept of a sample after the callback. The sample's buffer is not kept, as the caller's
// one is used again for the next frame.
struct Delivered {
    DWORD output;
    // In units of 100 ns, so 10,000,000 is one second.
    QWORD time;
    DWORD length;
    bool fromCaller;
    std::chrono::steady_clock::time_point at;
};

// Records what the reader reports, as the runtime's callers do.
class Recorder final : public IWMReaderCallback, public IWMReaderCallbackAdvanced {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        // The casts choose which base the caller gets a pointer to. IUnknown is answered through
        // IWMReaderCallback each time, because COM expects one and the same pointer for it.
        if (riid == IID_IWMReaderCallbackAdvanced) {
            *object = static_cast<IWMReaderCallbackAdvanced*>(this);
        } else if (riid == IID_IUnknown || riid == IID_IWMReaderCallback) {
            *object = static_cast<IWMReaderCallback*>(this);
        } else {
            return E_NOINTERFACE;
        }
        // The pointer handed out carries a reference that the receiver has to release.
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ULONG(++refs); }
    ULONG Release() override { return ULONG(--refs); }

    HRESULT OnStatus(WMT_STATUS status, HRESULT result) override
    {
        std::lock_guard lock(mutex);
        // The closed notice has to be the last one. After it, any further notice or sample fails
        // the test.
        EXPECT_FALSE(closed) << "notice " << status << " after the closed notice";
        statuses.push_back({status, result});
        closed = status == WMT_CLOSED;
        // Notices must come from another thread than the one that made the recorder, here the
        // test's own.
        EXPECT_NE(callerThread, std::this_thread::get_id());
        changed.notify_all();
        return S_OK;
    }

    HRESULT OnSample(DWORD output, QWORD time, QWORD, DWORD, INSSBuffer* sample) override
    {
        BYTE* bytes = nullptr;
        DWORD length = 0;
        sample->GetBufferAndLength(&bytes, &length);
        std::lock_guard lock(mutex);
        EXPECT_FALSE(closed);
        // The address tells whether the reader filled the buffer it got from AllocateForOutput or
        // one of its own.
        const bool fromCaller = sample == &callerBuffer;
        samples.push_back({output, time, length, fromCaller, std::chrono::steady_clock::now()});
        changed.notify_all();
        return S_OK;
    }

    HRESULT OnStreamSample(WORD, QWORD, QWORD, DWORD, INSSBuffer*) override { return E_NOTIMPL; }
    HRESULT OnTime(QWORD) override { return S_OK; }
    HRESULT OnStreamSelection(WORD, const WORD*) override { return S_OK; }
    HRESULT OnOutputPropsChanged(DWORD, const WM_MEDIA_TYPE*) override { return S_OK; }
    HRESULT AllocateForStream(WORD, DWORD, INSSBuffer**) override { return E_NOTIMPL; }
    HRESULT AllocateForOutput(DWORD, DWORD size, INSSBuffer** sample) override
    {
        // There is a single buffer, so the reader must have released the last frame before it asks
        // for room for the next.
        EXPECT_EQ(0, callerBuffer.refs.load()) << "the previous sample was not released";
        EXPECT_LE(size, callerBuffer.bytes.size());
        // This reference goes to the reader with the pointer. The buffer's length is left as it
        // was, so setting it is up to the reader.
        callerBuffer.AddRef();
        *sample = &callerBuffer;
        return S_OK;
    }

    bool WaitFor(WMT_STATUS status, std::chrono::milliseconds timeout = 10s)
    {
        std::unique_lock lock(mutex);
        // The condition is tested before the first wait, so a notice that came earlier is found at
        // once. For the same reason Clear has to come before waiting for a second notice of the
        // same kind. The result is false when the time runs out.
        return changed.wait_for(lock, timeout, [&] { return Has(status); });
    }
    // Takes no lock itself: WaitFor calls it with the mutex already held, and a std::mutex must
    // not be locked twice by one thread.
    bool Has(WMT_STATUS status)
    {
        for (const auto& s : statuses)
            if (s.first == status)
                return true;
        return false;
    }
    // Gives the result of the first notice of this kind, or E_UNEXPECTED if none has come.
    HRESULT ResultOf(WMT_STATUS status)
    {
        std::lock_guard lock(mutex);
        for (const auto& s : statuses)
            if (s.first == status)
                return s.second;
        return E_UNEXPECTED;
    }
    // Returns a copy, so a test can go through the samples while the reader adds more.
    std::vector<Delivered> Samples()
    {
        std::lock_guard lock(mutex);
        return samples;
    }
    // Leaves closed as it is: a recorder that has had its closed notice reports a failure on any
    // later one, so another playback after it needs a new recorder.
    void Clear()
    {
        std::lock_guard lock(mutex);
        statuses.clear();
        samples.clear();
    }

    // Starts at 1 for the test's own hold on the object, so a count of 1 means that the reader
    // holds no reference. It is atomic because the reader's thread changes it while the test reads
    // it.
    std::atomic<long> refs{1};
    std::thread::id callerThread = std::this_thread::get_id();
    // 1,048,576 bytes, far more than the 64 * 48 * 3 = 9216 bytes of a frame in the test clip.
    CallerBuffer callerBuffer{1 << 20};
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<WMT_STATUS, HRESULT>> statuses;
    std::vector<Delivered> samples;
    bool closed = false;
};

class WMReaderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = std::filesystem::temp_directory_path() / ("wm-reader-test-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        fixtures::ClipShape shape;
        shape.author = "Teacher";
        ASSERT_TRUE(fixtures::WriteAsf(folder / "clip.wmv", shape));
        shape.video = false;
        shape.author.clear();
        ASSERT_TRUE(fixtures::WriteAsf(folder / "sound.wma", shape));
        // 2000 equal bytes make a file that exists but has no header a reader could parse.
        fixtures::WriteBytes(folder / "broken.wmv", std::vector<uint8_t>(2000, 0x42));
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(folder); }

    static std::u16string PathOf(const char* name) { return (folder / name).u16string(); }

    void OpenClip(const char* name = "clip.wmv")
    {
        // Open only starts the work. Whether the file could be read comes with the notice, so
        // nothing else may be asked of the reader before that.
        ASSERT_EQ(S_OK, reader.Open(PathOf(name).c_str(), &recorder));
        ASSERT_TRUE(recorder.WaitFor(WMT_OPENED));
        ASSERT_EQ(S_OK, recorder.ResultOf(WMT_OPENED));
    }

    void CloseClip()
    {
        ASSERT_EQ(S_OK, reader.Close());
        ASSERT_TRUE(recorder.WaitFor(WMT_CLOSED));
        ExpectReleased(recorder);
    }

    // The reader lets go of its callback once the notice that ends its part has returned.
    static void ExpectReleased(Recorder& callback)
    {
        // The notice wakes the test from inside the callback, before the reader's thread has
        // dropped its reference, so the count is polled, for 500 * 10 ms = 5 s at most.
        for (int i = 0; i < 500 && callback.refs.load() != 1; ++i)
            std::this_thread::sleep_for(10ms);
        EXPECT_EQ(1, callback.refs.load());
    }

    static inline std::filesystem::path folder;
    // Declared before the reader so that it is destroyed after it: a reader still open at the end
    // of a failed test can call back into it until its own destructor is done.
    Recorder recorder;
    WMReader reader;
};

TEST_F(WMReaderTest, RequestsThatCannotStartFailAtOnce)
{
    EXPECT_EQ(E_INVALIDARG, reader.Open(nullptr, &recorder));
    EXPECT_EQ(E_INVALIDARG, reader.Open(PathOf("clip.wmv").c_str(), nullptr));
    EXPECT_EQ(NS_E_FILE_NOT_FOUND, reader.Open(PathOf("missing.wmv").c_str(), &recorder));
    EXPECT_EQ(NS_E_INVALID_REQUEST, reader.Close());
    EXPECT_EQ(NS_E_INVALID_REQUEST, reader.Start(0, 0, 1.0f));
    EXPECT_EQ(NS_E_INVALID_REQUEST, reader.Pause());
    DWORD count = 0;
    EXPECT_EQ(NS_E_INVALID_REQUEST, reader.GetOutputCount(&count));
    // A request refused by its return value must send no notice and keep no reference to the
    // callback.
    EXPECT_TRUE(recorder.statuses.empty());
    EXPECT_EQ(1, recorder.refs.load());
}

TEST_F(WMReaderTest, OpenReportsOutputsAndAttributes)
{
    OpenClip();
    // A reader with an open file refuses another until it is closed.
    EXPECT_EQ(NS_E_INVALID_REQUEST, reader.Open(PathOf("clip.wmv").c_str(), &recorder));
    DWORD count = 0;
    ASSERT_EQ(S_OK, reader.GetOutputCount(&count));
    ASSERT_EQ(2u, count);
    WM_MEDIA_TYPE type;
    ASSERT_EQ(S_OK, reader.GetOutputProps(0, &type));
    EXPECT_EQ(MajorType::Video, type.majortype);
    ASSERT_EQ(S_OK, reader.GetOutputProps(1, &type));
    EXPECT_EQ(MajorType::Audio, type.majortype);
    // Outputs are numbered from 0, so with two of them 2 is the first number out of range.
    EXPECT_EQ(E_INVALIDARG, reader.GetOutputProps(2, &type));
    DWORD size = 0;
    ASSERT_EQ(S_OK, reader.GetMaxOutputSampleSize(0, &size));
    EXPECT_EQ(64u * 48 * 3, size);

    IWMHeaderInfo* header = reader.HeaderInfo();
    WORD stream = 0;
    WMT_ATTR_DATATYPE kind = WMT_TYPE_DWORD;
    WORD length = 0;
    // Without a buffer the call only reports the type and the length needed: "Teacher" and its
    // closing zero are 8 characters of two bytes, 16 in all. The second call then fetches the
    // text.
    ASSERT_EQ(S_OK, header->GetAttributeByName(&stream, g_wszWMAuthor, &kind, nullptr, &length));
    EXPECT_EQ(WMT_TYPE_STRING, kind);
    ASSERT_EQ(sizeof(u"Teacher"), length);
    std::vector<BYTE> text(length);
    ASSERT_EQ(S_OK, header->GetAttributeByName(&stream, g_wszWMAuthor, &kind, text.data(), &length));
    EXPECT_EQ(std::u16string(u"Teacher"), reinterpret_cast<const char16_t*>(text.data()));
    WORD small = 4;
    EXPECT_EQ(
        ASF_E_BUFFERTOOSMALL, header->GetAttributeByName(&stream, g_wszWMAuthor, &kind, text.data(), &small));

    QWORD duration = 0;
    // The length is the buffer's size on the way in and the value's size on the way out, so it is
    // set anew before each value is fetched.
    length = sizeof duration;
    ASSERT_EQ(S_OK,
        header->GetAttributeByName(
            &stream, g_wszWMDuration, &kind, reinterpret_cast<BYTE*>(&duration), &length));
    EXPECT_EQ(WMT_TYPE_QWORD, kind);
    // One second in 100 ns units, give or take 0.2 s.
    EXPECT_NEAR(double(duration), 1e7, 2e6);
    BOOL flag = FALSE;
    length = sizeof flag;
    ASSERT_EQ(S_OK,
        header->GetAttributeByName(&stream, g_wszWMSeekable, &kind, reinterpret_cast<BYTE*>(&flag), &length));
    EXPECT_EQ(WMT_TYPE_BOOL, kind);
    EXPECT_EQ(TRUE, flag);
    ASSERT_EQ(S_OK,
        header->GetAttributeByName(
            &stream, g_wszWMBroadcast, &kind, reinterpret_cast<BYTE*>(&flag), &length));
    EXPECT_EQ(FALSE, flag);
    EXPECT_EQ(ASF_E_NOTFOUND, header->GetAttributeByName(&stream, g_wszWMTitle, &kind, nullptr, &length));
    // The attributes above were all asked for with stream number 0; the same name asked for with
    // stream 1 is refused.
    stream = 1;
    EXPECT_EQ(E_INVALIDARG, header->GetAttributeByName(&stream, g_wszWMAuthor, &kind, nullptr, &length));
    CloseClip();
}

TEST_F(WMReaderTest, DamagedFileFailsItsOpenedNotice)
{
    // The file exists, so Open itself succeeds and the damage shows only in the notice.
    ASSERT_EQ(S_OK, reader.Open(PathOf("broken.wmv").c_str(), &recorder));
    ASSERT_TRUE(recorder.WaitFor(WMT_OPENED));
    EXPECT_EQ(NS_E_INVALID_DATA, recorder.ResultOf(WMT_OPENED));
    // After the failed opening no file is open, so there is nothing to close and no closed notice
    // to wait for.
    EXPECT_EQ(NS_E_INVALID_REQUEST, reader.Close());
    ExpectReleased(recorder);
    // The reader is free for the next file.
    recorder.Clear();
    // Works only because the recorder was cleared: otherwise the wait would end at the old opened
    // notice and read its error.
    OpenClip();
    CloseClip();
}

TEST_F(WMReaderTest, PlaysEverySampleInOrderAtItsTime)
{
    OpenClip();
    ASSERT_EQ(S_OK, reader.SetAllocateForOutput(0, TRUE));
    // Taken before Start, so that any delay in starting makes samples look later, never earlier,
    // in the check against their presentation time.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(S_OK, reader.Start(0, 0, 1.0f));
    ASSERT_TRUE(recorder.WaitFor(WMT_EOF));
    ASSERT_TRUE(recorder.Has(WMT_STARTED));
    ASSERT_TRUE(recorder.Has(WMT_END_OF_STREAMING));

    const auto samples = recorder.Samples();
    int frames = 0;
    QWORD lastTime[2] = {0, 0};
    for (const Delivered& s : samples) {
        ASSERT_LT(s.output, 2u);
        // Times are compared within one output only, since sound and picture samples may come
        // interleaved.
        EXPECT_GE(s.time, lastTime[s.output]);
        lastTime[s.output] = s.time;
        EXPECT_EQ(s.output == 0, s.fromCaller) << "only the video output was left to the caller";
        if (s.output != 0)
            continue;
        EXPECT_EQ(64u * 48 * 3, s.length);
        // Never before its presentation time.
        EXPECT_GE(s.at - started, std::chrono::microseconds(s.time / 10) - 5ms) << "frame " << frames;
        ++frames;
    }
    EXPECT_EQ(10, frames);
    // By the end of the file the reader must have given back the last frame too.
    EXPECT_EQ(0, recorder.callerBuffer.refs.load());
    CloseClip();
    EXPECT_EQ(WMT_CLOSED, recorder.statuses.back().first);
}

TEST_F(WMReaderTest, PauseHoldsDeliveryAndResumeGoesOn)
{
    OpenClip();
    ASSERT_EQ(S_OK, reader.Start(0, 0, 1.0f));
    ASSERT_TRUE(recorder.WaitFor(WMT_STARTED));
    std::this_thread::sleep_for(250ms);
    ASSERT_EQ(S_OK, reader.Pause());
    std::this_thread::sleep_for(200ms); // a sample being handed over may still arrive
    const size_t heldAt = recorder.Samples().size();
    // Frames come 100 ms apart, so if the pause did not hold, about three more would arrive in
    // this time.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(heldAt, recorder.Samples().size());
    EXPECT_FALSE(recorder.Has(WMT_EOF));
    ASSERT_EQ(S_OK, reader.Resume());
    ASSERT_TRUE(recorder.WaitFor(WMT_EOF));
    int frames = 0;
    for (const Delivered& s : recorder.Samples())
        frames += s.output == 0;
    // All ten frames must arrive across the pause, none lost and none delivered twice.
    EXPECT_EQ(10, frames);
    CloseClip();
}

TEST_F(WMReaderTest, StopEndsDeliveryAndStartSeeks)
{
    OpenClip();
    ASSERT_EQ(S_OK, reader.Start(0, 0, 1.0f));
    ASSERT_TRUE(recorder.WaitFor(WMT_STARTED));
    std::this_thread::sleep_for(150ms);
    ASSERT_EQ(S_OK, reader.Stop());
    ASSERT_TRUE(recorder.WaitFor(WMT_STOPPED));
    // Counted straight after the stopped notice without the allowance that the pause test makes:
    // no sample may follow that notice.
    const size_t stoppedAt = recorder.Samples().size();
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(stoppedAt, recorder.Samples().size());

    // Drops the samples of the first run, so that the frames counted below come from the second
    // one alone.
    recorder.Clear();
    // 7,500,000 is 0.75 s, which lies within frame 7, shown from 0.7 to 0.8 s. Playing starts with
    // the frame that covers the position, not with the next one.
    ASSERT_EQ(S_OK, reader.Start(7500000, 0, 1.0f));
    ASSERT_TRUE(recorder.WaitFor(WMT_EOF, 5s));
    const auto samples = recorder.Samples();
    ASSERT_FALSE(samples.empty());
    int frames = 0;
    for (const Delivered& s : samples) {
        if (s.output == 0)
            ++frames;
    }
    EXPECT_EQ(3, frames) << "frames 7, 8 and 9";
    CloseClip();
}

TEST_F(WMReaderTest, ClosingOrDestroyingWhilePlayingStopsTheCallbacks)
{
    OpenClip();
    ASSERT_EQ(S_OK, reader.Start(0, 0, 1.0f));
    ASSERT_TRUE(recorder.WaitFor(WMT_STARTED));
    std::this_thread::sleep_for(100ms);
    CloseClip();
    // The one-second clip was closed after about 100 ms, so it must not have been played to its
    // end.
    EXPECT_FALSE(recorder.Has(WMT_EOF));

    // Lives outside the inner block so that it outlasts the reader that calls it.
    Recorder other;
    {
        WMReader playing;
        ASSERT_EQ(S_OK, playing.Open(PathOf("clip.wmv").c_str(), &other));
        ASSERT_TRUE(other.WaitFor(WMT_OPENED));
        ASSERT_EQ(S_OK, playing.Start(0, 0, 1.0f));
        std::this_thread::sleep_for(100ms);
    }
    // The reader was destroyed while playing, without Close. Its destructor has to end the
    // callbacks and drop the reference before it returns, so the count is checked at once and not
    // polled.
    EXPECT_EQ(1, other.refs.load());
}

} // namespace
