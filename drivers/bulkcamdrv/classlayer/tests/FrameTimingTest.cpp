// Time stamps and drop counts over a sequence of frames with gaps and a clock that stalls or
// steps back.

#include "drivers/bulkcamdrv/classlayer/FrameTiming.h"

#include "platform/ks/Ks.h"

#include <gtest/gtest.h>

namespace {

constexpr LONGLONG kFrame = 333333; // 30 frames a second

TEST(FrameTiming, StampsNeverGoBackAndGapsCountAsDrops)
{
    struct Step {
        LONGLONG clock;
        LONGLONG frameNumber;
        LONGLONG stamp, drops, picture;
    };
    const Step steps[] = {
        {kFrame / 2, 1, kFrame / 2, 0, 1}, // under one frame's time: nothing dropped
        {2 * kFrame, 2, 2 * kFrame, 0, 2},
        {5 * kFrame + 10, 3, 5 * kFrame + 10, 2, 5}, // two frames lost in a gap
        {5 * kFrame + 10, 4, 6 * kFrame + 10, 2, 6}, // the clock stalled
        {4 * kFrame, 5, 7 * kFrame + 10, 2, 7}, // the clock stepped back
        {7 * kFrame + 10, 6, 8 * kFrame + 10, 2, 8}, // equal to the last stamp
        {20 * kFrame, 7, 20 * kFrame, 13, 20},
        {20 * kFrame + 1, 30, 20 * kFrame + 1, 0, 30}, // more frames than time: not below 0
    };
    LONGLONG last = 123; // left from before
    LONGLONG previous = -1;
    for (const Step& s : steps) {
        const classlayer::FrameTime time = classlayer::StampFrame(s.clock, s.frameNumber, kFrame, last);
        EXPECT_EQ(time.presentationTime, s.stamp) << s.frameNumber;
        EXPECT_EQ(time.dropCount, s.drops) << s.frameNumber;
        EXPECT_EQ(time.pictureNumber, s.picture) << s.frameNumber;
        EXPECT_EQ(last, s.stamp);
        EXPECT_GT(time.presentationTime, previous) << s.frameNumber;
        previous = time.presentationTime;
    }
    // After PAUSE the first frame takes the clock's time again, even an earlier one.
    const classlayer::FrameTime restarted = classlayer::StampFrame(3 * kFrame, 1, kFrame, last);
    EXPECT_EQ(restarted.presentationTime, 3 * kFrame);
    EXPECT_EQ(restarted.dropCount, 2);
    EXPECT_EQ(restarted.pictureNumber, 3);
    // No duration: stamps still move on, nothing counts as dropped.
    LONGLONG noDuration = 0;
    EXPECT_EQ(classlayer::StampFrame(50, 1, 0, noDuration).dropCount, 0);
    const classlayer::FrameTime stalled = classlayer::StampFrame(50, 2, 0, noDuration);
    EXPECT_EQ(stalled.presentationTime, 50);
    EXPECT_EQ(stalled.pictureNumber, 2);
}

TEST(FrameTiming, CompletedReadOptionsMarkSplicePointsAndValidTimesWithAClock)
{
    const ULONG valid = KSSTREAM_HEADER_OPTIONSF_TIMEVALID | KSSTREAM_HEADER_OPTIONSF_DURATIONVALID;
    EXPECT_EQ(classlayer::CompletedReadOptions(0, true), KSSTREAM_HEADER_OPTIONSF_SPLICEPOINT | valid);
    EXPECT_EQ(classlayer::CompletedReadOptions(0, false), KSSTREAM_HEADER_OPTIONSF_SPLICEPOINT);
    EXPECT_EQ(classlayer::CompletedReadOptions(valid | KSSTREAM_HEADER_OPTIONSF_PREROLL, false),
        KSSTREAM_HEADER_OPTIONSF_PREROLL);
    EXPECT_EQ(classlayer::CompletedReadOptions(KSSTREAM_HEADER_OPTIONSF_PREROLL, true),
        KSSTREAM_HEADER_OPTIONSF_PREROLL | valid);
}

} // namespace
