// The media preview's rules as tables: kinds by extension, the seek slider from elapsed time
// and duration in 64 bits, the steps with their clamping at both ends, the volume mapping.
#include "whiteboard/library/views/MediaPreviewRules.h"

#include <gtest/gtest.h>

namespace {

using namespace MediaPreview;

// Matching covers a fixed four characters, dot included, which the last rows pin down.
// "/a/clip.mpeg" ends in "mpeg" and "wmv" has no dot, so both give Kind::None.
TEST(MediaPreviewRules, KindsByTheLastFourCharactersInAnyCase)
{
    const std::pair<const char*, Kind> cases[] = {{"/a/clip.wmv", Kind::WindowsMedia},
        {"/a/CLIP.WMV", Kind::WindowsMedia}, {"/a/clip.avi", Kind::Avi}, {"/a/clip.flv", Kind::Flash},
        {"/a/song.wma", Kind::Sound}, {"/a/song.Mp3", Kind::Sound}, {"/a/clip.mpeg", Kind::None},
        {"/a/clip.swf", Kind::None}, {"wmv", Kind::None}};
    for (const auto& [path, kind] : cases)
        EXPECT_EQ(KindOf(QString::fromLatin1(path)), kind) << path;
}

TEST(MediaPreviewRules, TheSeekSliderFollowsTheElapsedTime)
{
    // 36000000000 over 3600 seconds is 10000000 units a second, so times here count in 100 ns
    // steps.
    constexpr uint64_t hour = 36000000000ull; // beyond 32 bits
    struct Case {
        uint64_t elapsed, duration;
        bool broadcast;
        std::optional<int> position;
    };
    // The slider runs from 0 to 1000: half of the hour gives 500, and 5 units past the end still
    // give 1000. With no time yet, a zero duration or a broadcast there is no position at all,
    // which callers must tell apart from position 0.
    for (const Case c :
        {Case{0, hour, false, 0}, Case{hour / 2, hour, false, 500}, Case{hour, hour, false, 1000},
            Case{hour + 5, hour, false, 1000}, Case{kNoTimeYet, hour, false, std::nullopt},
            Case{100, 0, false, std::nullopt}, Case{100, hour, true, std::nullopt}})
        EXPECT_EQ(SliderPosition(c.elapsed, c.duration, c.broadcast), c.position) << c.elapsed;
    EXPECT_EQ(SliderTime(500, hour), hour / 2);
    EXPECT_EQ(SliderTime(1000, hour), hour);
    // The result is unsigned, so a negative position has to be clamped to 0 before it could wrap
    // to a huge time.
    EXPECT_EQ(SliderTime(-3, hour), 0u);
}

TEST(MediaPreviewRules, StepsMoveThirtySecondsOrFiveHundredFramesAndRewindAtTheEnds)
{
    constexpr uint64_t twoMinutes = 1200000000ull;
    struct TimeCase {
        bool forward;
        uint64_t at;
        Step step;
    };
    // The slider move is the step's share of 1000: 30 of 120 seconds is 250. Both limits are
    // inclusive: exactly one step from either end already rewinds, while one unit further from the
    // end still steps, to twoMinutes - 1.
    for (const TimeCase c : {TimeCase{true, 0, {false, kStepTime, 250}},
             TimeCase{true, twoMinutes - kStepTime, {true, 0, 0}}, // within the last 30 s
             TimeCase{true, twoMinutes - kStepTime - 1, {false, twoMinutes - 1, 250}},
             TimeCase{false, kStepTime, {true, 0, 0}}, // within the first 30 s
             TimeCase{false, kStepTime + 10, {false, 10, -250}}}) {
        const Step s = c.forward ? StepForwardTime(c.at, twoMinutes) : StepBackTime(c.at, twoMinutes);
        EXPECT_EQ(s.rewind, c.step.rewind) << c.forward << " " << c.at;
        EXPECT_EQ(s.to, c.step.to) << c.forward << " " << c.at;
        EXPECT_EQ(s.sliderMove, c.step.sliderMove) << c.forward << " " << c.at;
    }
    EXPECT_TRUE(StepForwardTime(0, 0).rewind) << "nothing to step in";

    struct FrameCase {
        bool forward;
        int at;
        Step step;
    };
    // Frame steps move the slider by frames, not thousandths. From 99 the step lands on 599, the
    // last of 600 frames. Going back from exactly 500 rewinds, and from 501 it reaches frame 1.
    for (const FrameCase c : {FrameCase{true, 200, {true, 0, 0}}, // 600 frames: past the end
             FrameCase{true, 99, {false, 599, 500}}, FrameCase{false, 500, {true, 0, 0}},
             FrameCase{false, 501, {false, 1, -500}}}) {
        const Step s = c.forward ? StepForwardFrame(c.at, 600) : StepBackFrame(c.at);
        EXPECT_EQ(s.rewind, c.step.rewind) << c.forward << " " << c.at;
        EXPECT_EQ(s.to, c.step.to) << c.forward << " " << c.at;
        EXPECT_EQ(s.sliderMove, c.step.sliderMove) << c.forward << " " << c.at;
    }
}

TEST(MediaPreviewRules, TheTopOfTheVolumeSliderIsLoud)
{
    EXPECT_EQ(VolumeLevel(0, 0, 0xFFFF), 0xFFFF);
    EXPECT_EQ(VolumeLevel(0xFFFF, 0, 0xFFFF), 0);
    // The level is the range turned upside down: 0xFFFF - 0x8000 = 0x7FFF.
    EXPECT_EQ(VolumeLevel(0x8000, 0, 0xFFFF), 0x7FFF);
}

} // namespace
