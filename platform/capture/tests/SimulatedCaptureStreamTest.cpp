/*
 * Checks the simulated stream as a consumer sees it: a format is set, samples arrive at a handler
 * with sequence numbers and due times inside their data, and a stopped stream can start again. The
 * handler fills a collector under a lock while the test waits for enough samples. A second test
 * checks which formats and intervals are accepted.
 */
#include "platform/capture/SimulatedCaptureStream.h"

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using capture::PixelFormat;
using capture::SimulatedCaptureStream;

// Shared between the handler and the waiting test; the handler changes the fields and signals
// while holding the mutex.
struct Collected {
    std::mutex mutex;
    std::condition_variable more;
    std::vector<long> sequences;
    std::vector<size_t> lengths;
    std::vector<int64_t> dueTimes;
    bool tablesSeen = false;

    bool WaitFor(size_t count)
    {
        std::unique_lock lock(mutex);
        // The predicate also counts samples that came before the wait began, and the limit turns a
        // stalled stream into a failure instead of a hang.
        return more.wait_for(lock, std::chrono::seconds(10), [&] { return sequences.size() >= count; });
    }
};

// Looks for the Huffman table marker FF C4 ahead of the start of scan FF DA, since the headers end
// there. Fewer than two bytes give false.
bool hasHuffmanTable(const uint8_t* data, size_t length)
{
    for (size_t i = 0; i + 1 < length; ++i) {
        if (data[i] == 0xFF && data[i + 1] == 0xDA)
            return false;
        if (data[i] == 0xFF && data[i + 1] == 0xC4)
            return true;
    }
    return false;
}

struct StreamCase {
    PixelFormat format;
    int width;
    int height;
};

class SimulatedStream : public testing::TestWithParam<StreamCase> { };

TEST_P(SimulatedStream, SamplesComeInOrderWithTheirSizeAndRestart)
{
    const StreamCase c = GetParam();
    SimulatedCaptureStream stream(SimulatedCaptureStream::StandardFormats(), 200);
    ASSERT_TRUE(stream.SetFormat(c.format, c.width, c.height, 333333));
    // The second run uses a fresh collector and expects numbering to begin at 0 again.
    for (int run = 0; run < 2; ++run) {
        Collected got;
        ASSERT_TRUE(stream.Start([&](const uint8_t* data, size_t length) {
            std::lock_guard lock(got.mutex);
            got.sequences.push_back(SimulatedCaptureStream::SequenceOf(c.format, data, length));
            got.dueTimes.push_back(SimulatedCaptureStream::DueTimeOf(c.format, data, length));
            got.lengths.push_back(length);
            got.tablesSeen
                = got.tablesSeen || (c.format == PixelFormat::Mjpg && hasHuffmanTable(data, length));
            got.more.notify_all();
        }));
        EXPECT_FALSE(stream.SetFormat(PixelFormat::Yuy2, 640, 480, 333333)); // not while running
        ASSERT_TRUE(got.WaitFor(5));
        stream.Stop();
        EXPECT_FALSE(stream.IsRunning());
        // The results are read without the lock from here on, which relies on Stop letting no
        // handler call continue after it returns.
        for (size_t i = 0; i < got.sequences.size(); ++i) {
            EXPECT_EQ(got.sequences[i], long(i));
            if (i > 0) {
                // Due times count nanoseconds: 1,000,000,000 / 200 = 5,000,000. The rate given to
                // the constructor sets the pace, not the interval of 333333 passed to SetFormat.
                EXPECT_EQ(got.dueTimes[i] - got.dueTimes[i - 1], 5000000); // 200 a second
            }
        }
        if (c.format == PixelFormat::Yuy2) {
            // YUY2 takes two bytes a pixel, so 1024 x 768 gives 1,572,864 bytes.
            EXPECT_EQ(got.lengths[0], size_t(c.width) * size_t(c.height) * 2);
        } else
            EXPECT_GT(got.lengths[0], 1000u);
        EXPECT_FALSE(got.tablesSeen); // as UVC cameras send MJPEG
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, SimulatedStream,
    testing::Values(StreamCase{PixelFormat::Yuy2, 1024, 768}, StreamCase{PixelFormat::Mjpg, 1920, 1080},
        StreamCase{PixelFormat::Mjpg, 320, 240}));

TEST(SimulatedStreamFormats, OnlyOfferedFormatsAndIntervalsAreTaken)
{
    SimulatedCaptureStream stream({{PixelFormat::Yuy2, 640, 480, 333333, 666666}});
    struct {
        PixelFormat format;
        int width;
        int height;
        int64_t interval;
        bool taken;
    } cases[] = {
        {PixelFormat::Yuy2, 640, 480, 333333, true},
        {PixelFormat::Yuy2, 640, 480, 666666, true},
        {PixelFormat::Yuy2, 640, 480, 100000, false},
        {PixelFormat::Mjpg, 640, 480, 333333, false},
        {PixelFormat::Yuy2, 800, 600, 333333, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stream.SetFormat(c.format, c.width, c.height, c.interval), c.taken)
            << c.width << " " << c.interval;
    }
    capture::StreamFormat current;
    ASSERT_TRUE(stream.CurrentFormat(current));
    // The three refused calls that follow the second case must leave its choice in place.
    EXPECT_EQ(current.minInterval, 666666); // the last one taken
}

} // namespace
