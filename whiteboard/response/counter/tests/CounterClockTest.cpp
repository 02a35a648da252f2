/*
 * Drives CounterClock without a window, passing tick counts by hand so that each expected triple
 * follows from arithmetic and no test waits. The first tests cover editing: which pair a press
 * picks, how digits fill it and where the steps stop. The rest run counts down and up through
 * Start, Pause and Tick, then check the clock's hours. Expected triples are written right to left,
 * the reverse of what the panel paints.
 */
#include "whiteboard/response/counter/CounterClock.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Pairs = std::array<int, 3>; // right to left

constexpr UINT kEscape = 0x1B;
constexpr UINT Digit(int d)
{
    return UINT('0' + d);
}
constexpr UINT Numpad(int d)
{
    return UINT(0x60 + d);
}

TEST(CounterClock, APressSelectsThePairUnderItAndClearsIt)
{
    struct Case {
        POINT at;
        int selected;
    };
    // The points sit on both sides of each border. At x 84 the pair is 121 / 60 = 2 and at 86 it
    // is 119 / 60 = 1; x 144 gives 61 / 60 = 1 and 146 gives 59 / 60 = 0. The last four lie just
    // outside the area, so they select nothing and every pair keeps its 5.
    const Case cases[] = {
        {{21, 40}, 2},
        {{84, 40}, 2},
        {{86, 40}, 1},
        {{144, 26}, 1},
        {{146, 71}, 0},
        {{204, 50}, 0},
        {{20, 40}, -1},
        {{205, 40}, -1},
        {{100, 25}, -1},
        {{100, 72}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y));
        CounterClock clock;
        clock.StartCounter();
        // Filled with 5 first, so that a cleared pair can be told from one left alone.
        for (int field = 0; field < 3; ++field)
            clock.Step(field, 5);
        clock.PressAt(c.at);
        EXPECT_EQ(clock.Selected(), c.selected);
        Pairs expected{5, 5, 5};
        if (c.selected >= 0)
            expected[size_t(c.selected)] = 0;
        EXPECT_EQ(clock.Fields(), expected);
    }
}

TEST(CounterClock, TypedDigitsFillTheSelectedPairWithinItsLimit)
{
    struct Case {
        const char* name;
        POINT press;
        std::vector<UINT> keys;
        Pairs fields;
        int selectedAfter;
    };
    // A pair at 0 takes the next digit as its first, which is why 0 then 3 reads 3 and stays
    // selected. A second digit on a non-zero pair ends the selection, so the 3 after 1 and 2 finds
    // no pair to change.
    const Case cases[] = {
        {"minutes 7 5 stop at 59", {100, 40}, {Digit(7), Digit(5)}, {0, 59, 0}, -1},
        {"left pair 9 9", {40, 40}, {Numpad(9), Numpad(9)}, {0, 0, 99}, -1},
        {"one digit keeps the selection", {180, 40}, {Digit(4)}, {4, 0, 0}, 0},
        {"a zero first stays a one-digit entry", {180, 40}, {Digit(0), Digit(3)}, {3, 0, 0}, 0},
        {"Esc clears the pair", {100, 40}, {Digit(4), kEscape}, {0, 0, 0}, 1},
        {"a third digit changes nothing", {100, 40}, {Digit(1), Digit(2), Digit(3)}, {0, 12, 0}, -1},
        {"letters change nothing", {100, 40}, {UINT('A')}, {0, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CounterClock clock;
        clock.StartCounter();
        clock.PressAt(c.press);
        for (UINT key : c.keys)
            clock.Key(key);
        EXPECT_EQ(clock.Fields(), c.fields);
        EXPECT_EQ(clock.Selected(), c.selectedAfter);
    }
}

TEST(CounterClock, UpAndDownStayWithinEachPairsBounds)
{
    CounterClock clock;
    clock.StartCounter();
    // 120 steps go beyond the largest limit, 99, and the 200 down go beyond zero from there.
    for (int i = 0; i < 120; ++i)
        for (int field = 0; field < 3; ++field)
            clock.Step(field, 1);
    EXPECT_EQ(clock.Fields(), (Pairs{59, 59, 99}));
    for (int i = 0; i < 200; ++i)
        for (int field = 0; field < 3; ++field)
            clock.Step(field, -1);
    EXPECT_EQ(clock.Fields(), (Pairs{0, 0, 0}));
}

// The right pair is sixtieths of a second throughout: edited, counted down from and shown.
TEST(CounterClock, ACountDownShowsTheTimeLeftPausesAndEndsEmpty)
{
    CounterClock clock;
    clock.StartCounter();
    clock.Step(1, 5); // 00 05 00: five seconds
    clock.Start(1000);
    ASSERT_TRUE(clock.Counting());
    ASSERT_TRUE(clock.CountsDown());
    struct Step {
        DWORD at;
        Pairs shown;
    };
    // At 1500 there are 4500 ms left: 4 seconds and 500 * 60 / 1000 = 30. At 3250 there are 2750
    // ms left: 2 seconds and 45.
    const Step run[] = {{1000, {0, 5, 0}}, {1500, {30, 4, 0}}, {3250, {45, 2, 0}}};
    for (const Step& s : run) {
        SCOPED_TRACE(s.at);
        EXPECT_FALSE(clock.Tick(s.at));
        EXPECT_EQ(clock.Fields(), s.shown);
    }
    clock.Pause(3250);
    EXPECT_FALSE(clock.Tick(13250)) << "ten seconds of pause";
    EXPECT_EQ(clock.Fields(), (Pairs{45, 2, 0}));
    clock.Start(13250);
    EXPECT_FALSE(clock.Paused());
    // 2250 ms were counted before the pause and 2000 since the resume, so 750 of the 5000 are
    // left, shown as 45.
    EXPECT_FALSE(clock.Tick(15250));
    EXPECT_EQ(clock.Fields(), (Pairs{45, 0, 0}));
    // 2250 + 2750 is exactly 5000; a count-down ends on reaching its length, not only after
    // passing it.
    EXPECT_TRUE(clock.Tick(16000)) << "the time ran out";
    EXPECT_FALSE(clock.Counting());
    EXPECT_EQ(clock.Fields(), (Pairs{0, 0, 0}));
}

TEST(CounterClock, TheRightPairAloneCountsDownInSixtiethsOfASecond)
{
    CounterClock clock;
    clock.StartCounter();
    // 30 sixtieths make a length of 500 ms, so the tick at 250 leaves 15 sixtieths.
    for (int i = 0; i < 30; ++i)
        clock.Step(0, 1);
    clock.Start(0);
    EXPECT_FALSE(clock.Tick(250));
    EXPECT_EQ(clock.Fields(), (Pairs{15, 0, 0}));
    EXPECT_TRUE(clock.Tick(500));
}

TEST(CounterClock, AllZeroCountsUpAndMinutesWrapAtAnHour)
{
    CounterClock clock;
    clock.StartCounter();
    clock.Start(0);
    ASSERT_FALSE(clock.CountsDown());
    // 61'250 ms is one minute, one second and 250 * 60 / 1000 = 15 sixtieths. The last time is 60
    // minutes and 2 seconds, and the 60 wraps to 0.
    const std::pair<DWORD, Pairs> run[]
        = {{500, {30, 0, 0}}, {61'250, {15, 1, 1}}, {3'600'000 + 2'000, {0, 2, 0}}};
    for (const auto& [at, shown] : run) {
        SCOPED_TRACE(at);
        EXPECT_FALSE(clock.Tick(at));
        EXPECT_EQ(clock.Fields(), shown);
    }
    EXPECT_FALSE(clock.Editable());
    clock.Step(1, 1);
    EXPECT_EQ(clock.Fields(), (Pairs{0, 2, 0})) << "no edits while counting";
}

TEST(CounterClock, TheClockShowsHoursInTwentyFourOrTwelve)
{
    struct Case {
        CounterClock::LocalTime now;
        bool twelve;
        Pairs shown;
    };
    const Case cases[] = {
        {{13, 5, 42}, false, {42, 5, 13}},
        {{13, 5, 42}, true, {42, 5, 1}},
        {{12, 0, 0}, true, {0, 0, 0}},
        {{0, 30, 1}, true, {1, 30, 0}},
        {{23, 59, 59}, false, {59, 59, 23}},
    };
    for (const Case& c : cases) {
        CounterClock clock;
        clock.StartClock(c.now);
        clock.SetTwelveHour(c.twelve);
        EXPECT_EQ(clock.Shown(), c.shown);
        // Twelve-hour display changes only what Shown answers, so switching back loses nothing.
        EXPECT_EQ(clock.Fields()[2], c.now.hour) << "the hour itself stays";
    }
    CounterClock clock;
    clock.StartClock({9, 0, 0});
    clock.PressAt({100, 40});
    EXPECT_EQ(clock.Selected(), CounterClock::kNoField) << "the clock takes no edits";
    clock.StartCounter();
    clock.SetTwelveHour(true);
    EXPECT_FALSE(clock.TwelveHour()) << "only the clock has twelve hours";
    EXPECT_EQ(clock.Shown(), (Pairs{0, 0, 0}));
}

} // namespace
