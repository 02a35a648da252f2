/*
 * Checks the plain functions that turn typed text into numbers and pack colours and arrow styles;
 * no document or window is needed. Transparency and thickness pull a number into their range and
 * report that they did, rotation wraps it, and font size rejects it.
 */
#include "whiteboard/view/property/PropertyEntries.h"

#include <gtest/gtest.h>

namespace {

// rewritten is the expected clamped flag: true when the number read lay outside the range.
struct ClampCase {
    const char* typed;
    int value;
    bool rewritten;
};

TEST(PropertyEntries, TransparencyIsHeldBetween0And100)
{
    // Text without a number reads as 0, which is in range and so not flagged. In " 42x" the space
    // is skipped and reading stops at the x. The last entry is too big for a 32-bit int and still
    // ends at 100.
    const ClampCase cases[] = {{"50", 50, false}, {"0", 0, false}, {"100", 100, false}, {"150", 100, true},
        {"-5", 0, true}, {"abc", 0, false}, {"", 0, false}, {" 42x", 42, false}, {"99999999999", 100, true}};
    for (const auto& c : cases) {
        const auto got = PropertyEntries::Transparency(QString::fromLatin1(c.typed));
        EXPECT_EQ(got.value, c.value) << c.typed;
        EXPECT_EQ(got.clamped, c.rewritten) << c.typed;
    }
}

TEST(PropertyEntries, ThicknessIsHeldBetween1And100)
{
    // "thick" also reads as 0, but here 0 is below the range, so it becomes 1 and is flagged.
    const ClampCase cases[] = {{"7", 7, false}, {"1", 1, false}, {"100", 100, false}, {"0", 1, true},
        {"250", 100, true}, {"thick", 1, true}, {"-3", 1, true}};
    for (const auto& c : cases) {
        const auto got = PropertyEntries::Thickness(QString::fromLatin1(c.typed));
        EXPECT_EQ(got.value, c.value) << c.typed;
        EXPECT_EQ(got.clamped, c.rewritten) << c.typed;
    }
}

TEST(PropertyEntries, RotationWrapsAndTurnsFullCirclesBackToZero)
{
    // 360 is shown as typed but applied as 0, while 720 wraps to 0 at once. 999999998 leaves 278;
    // from 999999999 on, the cases show 360.
    const struct {
        const char* typed;
        int shown;
        float applied;
    } cases[] = {{"45", 45, 45}, {"0", 0, 0}, {"360", 360, 0}, {"361", 1, 1}, {"725", 5, 5}, {"720", 0, 0},
        {"-30", 0, 0}, {"999999998", 999999998 % 360, float(999999998 % 360)}, {"999999999", 360, 0},
        {"1000000000", 360, 0}, {"5000000000", 360, 0}, {"east", 0, 0}};
    for (const auto& c : cases) {
        const int shown = PropertyEntries::Rotation(QString::fromLatin1(c.typed));
        EXPECT_EQ(shown, c.shown) << c.typed;
        EXPECT_EQ(PropertyEntries::AppliedAngle(shown), c.applied) << c.typed;
    }
    EXPECT_EQ(PropertyEntries::DegreeText(360), QStringLiteral("360") + QChar(176));
}

TEST(PropertyEntries, FontSizeAcceptsOnlyOneTo1638)
{
    EXPECT_EQ(PropertyEntries::FontSize("1638"), 1638);
    EXPECT_EQ(PropertyEntries::FontSize("1"), 1);
    // Out of range gives no value at all, unlike the entries above, which are held at the limit.
    EXPECT_EQ(PropertyEntries::FontSize("1639"), std::nullopt);
    EXPECT_EQ(PropertyEntries::FontSize("0"), std::nullopt);
    EXPECT_EQ(PropertyEntries::FontSize("big"), std::nullopt);
}

TEST(PropertyEntries, ColourAndArrowArithmetic)
{
    // 255 * 50 / 100 is 127.5, cut to 127.
    EXPECT_EQ(PropertyEntries::AlphaOf(50), 127);
    EXPECT_EQ(PropertyEntries::AlphaOf(100), 255);
    EXPECT_EQ(PropertyEntries::AlphaOf(0), 0);
    // Alpha 0x80 comes from the first colour, the other three bytes from the second.
    EXPECT_EQ(PropertyEntries::WithRgb(0x80112233u, 0xFFAABBCCu), 0x80AABBCCu);
    EXPECT_EQ(PropertyEntries::WithAlpha(0xFF00FF00u, 127), 0x7F00FF00u);
    // Start and end each replace their own half and keep the other.
    EXPECT_EQ(PropertyEntries::WithHeadStyle(0x12, 4), 0x14);
    EXPECT_EQ(PropertyEntries::WithTailStyle(0x12, 3), 0x32);
}

} // namespace
