/*
 * Feeds samples to a filter by hand and checks its format table, its two sample outputs, its
 * picture values and its pending count. Everything runs on the test's own thread, so no test sends
 * a sample while frames are pending: Receive could then wait for a call that this thread cannot
 * make.
 */
#include "camera/filters/camtransform/TransformFilter.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using camtransform::TransformFilter;

// The frame callback is a plain function pointer without a context, so what it sees goes into a
// global that the test clears first.
std::vector<int> seenLengths;
void record(unsigned char*, int, int, int length)
{
    seenLengths.push_back(length);
}

TEST(TransformFilter, InputTypeSetsSizeFormatCodeAndBits)
{
    const struct {
        camtransform::InputFormat format;
        int code;
        int bits;
    } cases[] = {{camtransform::InputFormat::Rgb24, 2, 24}, {camtransform::InputFormat::Yuy2, 4, 16},
        {camtransform::InputFormat::I420, 6, 12}, {camtransform::InputFormat::Other, 7, 8}};
    for (const auto& c : cases) {
        TransformFilter filter;
        EXPECT_EQ(filter.Width(), 320);
        EXPECT_FALSE(filter.SetInputType(false, c.format, 640, 480));
        ASSERT_TRUE(filter.SetInputType(true, c.format, 640, 480));
        EXPECT_EQ(filter.FormatCode(), c.code);
        EXPECT_EQ(filter.BitsPerPixel(), c.bits);
        EXPECT_EQ(filter.Height(), 480);
    }
}

TEST(TransformFilter, SamplesReachTheCallbackOnlyWhileRunning)
{
    TransformFilter filter;
    seenLengths.clear();
    filter.SetInputType(true, camtransform::InputFormat::Yuy2, 2, 2);
    filter.SetFrameCallback(&record);
    const uint8_t sample[8] = {};
    // Dropped, as it comes before Run. The next one is recorded and the third finds slot 0 empty,
    // so a single 8 remains.
    filter.Receive(sample, sizeof sample);
    filter.Run(nullptr);
    filter.Receive(sample, sizeof sample);
    filter.SetOtherCallback(1, &record); // clears the frame callback
    filter.Receive(sample, sizeof sample);
    filter.Stop();
    EXPECT_EQ(seenLengths, std::vector<int>{8});
}

std::vector<size_t> passedOn;
void sink(void*, const uint8_t*, size_t length)
{
    passedOn.push_back(length);
}

TEST(TransformFilter, OutputPinPassesSamplesOnOnceTheInputIsConnected)
{
    TransformFilter filter;
    passedOn.clear();
    // A sink needs a connected input, so this call is refused here and accepted after
    // SetInputType.
    EXPECT_EQ(filter.ConnectOutput(&sink, nullptr), camtransform::kNotConnected);
    filter.SetInputType(true, camtransform::InputFormat::Yuy2, 2, 2);
    ASSERT_EQ(filter.ConnectOutput(&sink, nullptr), camtransform::kOk);
    filter.Run(nullptr);
    // A 2 by 2 Yuy2 picture takes 8 bytes; Receive passes on whatever length it is given.
    const uint8_t sample[6] = {};
    filter.Receive(sample, sizeof sample);
    filter.Stop();
    EXPECT_EQ(passedOn, std::vector<size_t>{6});
}

TEST(TransformFilter, PictureValuesPendingMaskAndClassId)
{
    TransformFilter filter;
    long value = 0;
    ASSERT_EQ(filter.GetPictureValue(3, 2, &value), camtransform::kOk);
    EXPECT_EQ(value, TransformFilter::kDefaultValue);
    filter.SetPictureValue(3, 2, 77);
    filter.GetPictureValue(3, 2, &value);
    EXPECT_EQ(value, 77);
    // Arrays run from 1 to 5, so 6 is refused.
    EXPECT_EQ(filter.SetPictureValue(6, 0, 1), camtransform::kFail);
    filter.MarkPending(5); // every input stands for input 0; no upstream counts one
    EXPECT_EQ(filter.GetPendingMask(), 1);
    filter.ClearPending(0);
    EXPECT_EQ(filter.GetPendingMask(), 0);
    // Marking without an upstream added one and clearing added another.
    EXPECT_EQ(filter.PendingFrames(), 2);
    // A zero in either argument refuses the call and leaves the count alone.
    EXPECT_EQ(filter.CountPendingIf(1, 0), camtransform::kFail);
    EXPECT_EQ(filter.WaitFrameTaken(), camtransform::kFail); // no upstream

    void* made = nullptr;
    EXPECT_EQ(
        DllGetClassObject("{00000000-0000-0000-0000-000000000000}", &made), camtransform::kClassNotAvailable);
    ASSERT_EQ(DllGetClassObject(camtransform::kClassId, &made), camtransform::kOk);
    // The local filter and the made one are both alive here.
    EXPECT_EQ(DllCanUnloadNow(), camtransform::kFalse);
    // The interface's destructor is protected, so Release is the way to free it.
    static_cast<camtransform::VideoTransformFilter*>(made)->Release();
}

} // namespace
