/*
 * Feeds fixed sizes, zooms, ticks and times to the rules for still pictures and compares the
 * results with values worked out by hand, without a window or a camera. The layout and margin
 * checks cover integer rounding. The series checks cover the interval picked by an index, whether
 * a shot is due, and the numbered file name. StillNames is the one object with a memory: it
 * numbers names that fall in the same second, so its Next calls depend on the order in which they
 * are written.
 */
#include "viewer/StillRules.h"

#include <gtest/gtest.h>

namespace viewer {
namespace {

TEST(ComposeLayout, ScaledSizeAndOffsetsCentreTheZoomedPage)
{
    // Each offset is half of what the zoomed page exceeds the original by. For 1024 x 768 at 1.3
    // the size is 1331.2 x 998.4, cut to 1331 x 998; the surplus of 307 and 230 gives 153 and 115.
    struct Case {
        int w, h;
        float zoom;
        ZoomLayout expected;
    } cases[] = {
        {1024, 768, 1.0f, {true, 1024, 768, 0, 0}}, {1024, 768, 2.0f, {true, 2048, 1536, 512, 384}},
        {1280, 720, 2.0f, {true, 2560, 1440, 640, 360}}, // 16:9
        {1280, 720, 1.5f, {true, 1920, 1080, 320, 180}},
        {1024, 768, 1.3f, {true, 1331, 998, 153, 115}}, // truncated, then integer halves
        {1920, 1080, 4.0f, {true, 7680, 4320, 2880, 1620}},
        {1024, 768, 0.0f, {false, 0, 0, 0, 0}}, // no zoom read yet: nothing composed
    };
    for (const Case& c : cases) {
        const ZoomLayout got = ComposeLayout(c.w, c.h, c.zoom);
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.zoom);
        EXPECT_EQ(got.drawn, c.expected.drawn);
        EXPECT_EQ(got.scaledWidth, c.expected.scaledWidth);
        EXPECT_EQ(got.scaledHeight, c.expected.scaledHeight);
        EXPECT_EQ(got.offsetX, c.expected.offsetX);
        EXPECT_EQ(got.offsetY, c.expected.offsetY);
    }
}

TEST(AnnotationMargin, IsTheTruncatedDistanceOfWidthFromHalfTheHeight)
{
    // 1024 less half of 768 is 640.
    EXPECT_EQ(AnnotationMargin(1024, 768), 640);
    EXPECT_EQ(AnnotationMargin(1280, 720), 920);
    EXPECT_EQ(AnnotationMargin(100, 301), 50); // |100 - 150.5| truncated
    EXPECT_EQ(AnnotationMargin(0, 0), 0);
}

TEST(SeriesInterval, FollowsTheTableAndHoldsItsEnds)
{
    const int table[] = {
        5, 10, 15, 20, 30, 40, 50, 60, 120, 180, 300, 600, 1200, 1800, 2400, 3000, 3600, 7200, 10800, 21600};
    for (int i = 0; i < kSeriesIntervals; ++i)
        EXPECT_EQ(SeriesIntervalSeconds(i), table[i]) << i;
    // An index below the table takes the first entry and one past the end takes the last, so a bad
    // index still gives a usable interval.
    EXPECT_EQ(SeriesIntervalSeconds(-1), 5);
    EXPECT_EQ(SeriesIntervalSeconds(20), 21600);
}

TEST(SeriesShotDue, OneShotPerWholeIntervalSinceTheStart)
{
    // A shot is due while the number taken is not above the count of whole intervals passed. At
    // 11000 from 1000 with 5 s, two intervals have passed: with 2 taken the next is due, with 3 it
    // is not. Unsigned subtraction keeps this right when the tick count wraps.
    struct Case {
        DWORD now, start;
        int interval, taken;
        bool due;
    } cases[] = {
        {1000, 1000, 5, 0, true}, // the first shot at once
        {1000, 1000, 5, 1, false},
        {5999, 1000, 5, 1, false},
        {6000, 1000, 5, 1, true},
        {11000, 1000, 5, 2, true},
        {11000, 1000, 5, 3, false},
        {256, 0xFFFFF000u, 5, 1, false}, // the tick count wrapped: 4352 ms passed
        {6000, 0xFFFFF000u, 5, 2, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SeriesShotDue(c.now, c.start, c.interval, c.taken), c.due) << c.now << " " << c.taken;
}

TEST(SeriesShotName, NumbersBeforeTheExtensionForJpegAndBitmaps)
{
    const std::u16string base = u"/home/t/Documents/still_2026-Dec-19_Sat_09-30-00.jpg";
    EXPECT_EQ(SeriesShotName(base, u"jpg", 1), u"/home/t/Documents/still_2026-Dec-19_Sat_09-30-00_00001.jpg");
    EXPECT_EQ(SeriesShotName(base, u"jpg", 3), u"/home/t/Documents/still_2026-Dec-19_Sat_09-30-00_00003.jpg");
    // Only the extension goes before the number, not a character of the title.
    EXPECT_EQ(SeriesShotName(base, u"bmp", 2), u"/home/t/Documents/still_2026-Dec-19_Sat_09-30-00_00002.bmp");
    // The dot in the folder name must not be taken for the start of an extension; this base has
    // none, so the number goes at its end.
    EXPECT_EQ(SeriesShotName(u"/a.b/still", u"bmp", 12345), u"/a.b/still_12345.bmp");
}

TEST(StillNames, TitleBaseAndFileNameDistinctWithinOneSecond)
{
    std::tm t{};
    // std::tm counts years from 1900, months from 0 and weekdays from Sunday, so 126, 11 and 6
    // mean 2026, December and Saturday.
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = 19;
    t.tm_wday = 6;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 7;
    EXPECT_EQ(StillTitle(t), u"2026-Dec-19_Sat_09-05-07");

    StillNames names;
    const auto first = names.Next(t, u"/d", u"Cap", u"bmp");
    EXPECT_EQ(first.title, u"2026-Dec-19_Sat_09-05-07");
    // The base name ends in .jpg even for a bitmap; just the file name takes the chosen extension.
    EXPECT_EQ(first.baseName, u"/d/Cap2026-Dec-19_Sat_09-05-07.jpg");
    EXPECT_EQ(first.fileName, u"/d/Cap2026-Dec-19_Sat_09-05-07.bmp");
    // The same second again gives the suffix _2. The closing slash of the folder must not be
    // doubled.
    const auto second = names.Next(t, u"/d/", u"Cap", u"jpg");
    EXPECT_EQ(second.baseName, u"/d/Cap2026-Dec-19_Sat_09-05-07_2.jpg");
    EXPECT_EQ(second.fileName, second.baseName);
    EXPECT_EQ(names.Next(t, u"/d", u"Cap", u"jpg").title, u"2026-Dec-19_Sat_09-05-07_3");
    t.tm_sec = 8;
    // A new second needs no suffix, so the numbering starts afresh.
    EXPECT_EQ(names.Next(t, u"/d", u"Cap", u"jpg").title, u"2026-Dec-19_Sat_09-05-08");
}

} // namespace
} // namespace viewer
