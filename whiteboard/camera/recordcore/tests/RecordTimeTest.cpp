/*
 * Checks RecordTime both as a time set by the user and as a display driven by elapsed seconds. The
 * first test replays a table of inputs through Step, Click and Key, then compares the three groups
 * and the selection. The second passes the results of Shown to Show and checks the stored groups
 * and the position that Show returns. Both read the public members directly, so no window is
 * needed.
 */
#include "whiteboard/camera/recordcore/RecordTime.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr UINT kEscape = 0x1B;
constexpr UINT Digit(int d)
{
    return UINT('0' + d);
}
// Keypad digits have key codes of their own, 0x60 to 0x69, apart from the character codes of the
// main row, so Key has to accept both ranges.
constexpr UINT Numpad(int d)
{
    return UINT(0x60 + d);
}

// One user action in a form the table can hold; what a means depends on kind.
struct Input {
    enum Kind { Up, Down, Press, Key } kind;
    int a = 0; // group for Up/Down, x for Press, key for Key
    int b = 0; // y for Press
};

TEST(RecordTime, ButtonsClicksAndKeysSetTheGroups)
{
    struct Case {
        const char* name;
        // The braces fill seconds, minutes, hours and selection in that order, the reverse of the
        // expected values: {30, 20, 10, ...} stands for 10:20:30.
        RecordTime start;
        std::vector<Input> inputs;
        int hours, minutes, seconds, selected;
    } cases[] = {
        {"7 then 5 into the minutes is capped at 59", {},
            {{Input::Press, 70, 80}, {Input::Key, int(Digit(7))}, {Input::Key, int(Digit(5))}}, 0, 59, 0,
            RecordTime::None},
        {"0 then 7 keeps the group selected", {}, {{Input::Press, 70, 80}, {Input::Key, int(Digit(0))}}, 0, 0,
            0, RecordTime::Minutes},
        {"0 then 7 gives 07", {},
            {{Input::Press, 70, 80}, {Input::Key, int(Digit(0))}, {Input::Key, int(Digit(7))}}, 0, 7, 0,
            RecordTime::Minutes},
        {"the up button twelve times selects the hours at 12", {},
            std::vector<Input>(12, Input{Input::Up, RecordTime::Hours}), 12, 0, 0, RecordTime::Hours},
        {"up on hours at 99 stays 99", {0, 0, 99, RecordTime::None}, {{Input::Up, RecordTime::Hours}}, 99, 0,
            0, RecordTime::Hours},
        {"down on seconds at 0 stays 0", {}, {{Input::Down, RecordTime::Seconds}}, 0, 0, 0,
            RecordTime::Seconds},
        {"up on seconds at 59 stays 59", {59, 0, 0, RecordTime::None}, {{Input::Up, RecordTime::Seconds}}, 0,
            0, 59, RecordTime::Seconds},
        {"a press selects and clears its group", {30, 20, 10, RecordTime::None}, {{Input::Press, 100, 70}},
            10, 20, 0, RecordTime::Seconds},
        {"the group edges: x 31 and 60 are hours", {30, 20, 10, RecordTime::None},
            {{Input::Press, 60, 70}, {Input::Press, 31, 70}}, 0, 20, 30, RecordTime::Hours},
        {"x 61 and 90 are minutes", {30, 20, 10, RecordTime::None}, {{Input::Press, 61, 99}}, 10, 0, 30,
            RecordTime::Minutes},
        {"the strip before the hours clears the selected group", {30, 20, 10, RecordTime::Minutes},
            {{Input::Press, 25, 61}}, 10, 0, 30, RecordTime::Minutes},
        {"the strip with nothing selected does nothing", {30, 20, 10, RecordTime::None},
            {{Input::Press, 25, 61}}, 10, 20, 30, RecordTime::None},
        {"a press outside clears the selection only", {30, 20, 10, RecordTime::Minutes},
            {{Input::Press, 70, 100}}, 10, 20, 30, RecordTime::None},
        {"escape sets the group to 0", {30, 20, 10, RecordTime::Seconds}, {{Input::Key, int(kEscape)}}, 10,
            20, 0, RecordTime::Seconds},
        {"keypad digits type as well", {},
            {{Input::Press, 100, 70}, {Input::Key, int(Numpad(4))}, {Input::Key, int(Numpad(2))}}, 0, 0, 42,
            RecordTime::None},
        {"keys without a selection change nothing", {}, {{Input::Key, int(Digit(5))}}, 0, 0, 0,
            RecordTime::None},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Works on a copy, so every case begins from its own start state and nothing carries over
        // from the one before.
        RecordTime t = c.start;
        for (const Input& in : c.inputs) {
            switch (in.kind) {
            case Input::Up:
                t.Step(in.a, 1);
                break;
            case Input::Down:
                t.Step(in.a, -1);
                break;
            case Input::Press:
                // The y values matter too: presses at 61 and 99 land on the groups, while 100
                // already counts as outside.
                t.Click(POINT{in.a, in.b});
                break;
            case Input::Key:
                // A digit is appended in decimal: 4 then 2 makes 42, and 7 then 5 would make 75.
                // Two digits end the selection, but 0 then 7 is still the one-digit value 7, so
                // the group stays selected.
                t.Key(UINT(in.a));
                break;
            }
        }
        // All groups are compared, not just the edited one, so an input that leaks into a
        // neighbour fails as well.
        EXPECT_EQ(t.m_nHours, c.hours);
        EXPECT_EQ(t.m_nMinutes, c.minutes);
        EXPECT_EQ(t.m_nSeconds, c.seconds);
        EXPECT_EQ(t.m_nSelected, c.selected);
    }
    RecordTime hours;
    for (int i = 0; i < 12; ++i)
        hours.Step(RecordTime::Hours, 1);
    // Step left the hours selected, so this digit is appended to the 12.
    hours.Key(Digit(3));
    EXPECT_EQ(hours.m_nHours, 99) << "123 hours are capped";
}

TEST(RecordTime, TheDisplayCountsDownToTheLimitAndRepaintsOnlyWhatChanged)
{
    RecordTime t;
    t.m_nSeconds = 5;
    // Taken before the loop, because Show overwrites the groups from which the limit is worked
    // out.
    const int limit = t.LimitSeconds();
    ASSERT_EQ(limit, 5);
    std::vector<int> shown;
    // Runs to the limit inclusive, which gives six readings, the last of them 0.
    for (int elapsed = 0; elapsed <= 5; ++elapsed) {
        t.Show(RecordTime::Shown(elapsed, limit), 20);
        shown.push_back(t.m_nSeconds);
    }
    EXPECT_EQ(shown, (std::vector<int>{5, 4, 3, 2, 1, 0}));

    RecordTime up;
    EXPECT_EQ(up.Show(0, 20), -1) << "nothing changed";
    EXPECT_EQ(up.Show(1, 20), 82) << "only the seconds";
    // 61 seconds is 0:01:01; the seconds already read 1 from the call before, so the minutes alone
    // differ.
    EXPECT_EQ(up.Show(61, 20), 48) << "the minutes";
    // 3661 seconds is 1:01:01, so again a single group changes.
    EXPECT_EQ(up.Show(3661, 18), 18) << "the hours, from the twin's own x";
    EXPECT_EQ(up.m_nHours, 1);
    EXPECT_EQ(up.m_nMinutes, 1);
    EXPECT_EQ(up.m_nSeconds, 1);
    EXPECT_EQ(RecordTime::Shown(7, 0), 7) << "without a limit the elapsed time";
}

} // namespace
