// The tray launcher's rules as tables: the update reminder's phases and decision, the frame
// pacing of the recorder, the repaint of the time display's digit groups, the menu table and
// what its commands start, and the button legend's rules.
#include "tray/RecorderPacing.h"
#include "tray/SystemInfo.h"
#include "tray/TrayMenu.h"
#include "tray/UpdateReminder.h"
#include "tray/WhiteboardLink.h"

#include <gmock/gmock.h>

namespace tray {
namespace {

// NextReminderStep takes the phase by reference: it returns the step for the phase it finds and
// leaves the other phase behind, so four calls from Check go through the cycle twice.
TEST(UpdateReminderTest, PhasesAlternateBetweenCheckAndRearm)
{
    ReminderPhase phase = ReminderPhase::Check;
    const ReminderStep expected[]
        = {ReminderStep::RunCheck, ReminderStep::Rearm, ReminderStep::RunCheck, ReminderStep::Rearm};
    for (ReminderStep step : expected)
        EXPECT_EQ(NextReminderStep(phase), step);
    // "Check for Update..." sets the flag, so the next firing only re-arms.
    phase = ReminderPhase::Rearm;
    EXPECT_EQ(NextReminderStep(phase), ReminderStep::Rearm);
    EXPECT_EQ(phase, ReminderPhase::Check);
}

TEST(UpdateReminderTest, PeriodTable)
{
    // The periods are whole days in seconds: 86400, 7 * 86400 = 604800 and 30 * 86400 = 2592000.
    // The values 3 and 0xFFFFFFFF give 0, which makes a check due at once, while a missing value
    // stays missing.
    const std::pair<std::optional<DWORD>, std::optional<int64_t>> cases[]
        = {{0, 86400}, {1, 604800}, {2, 2592000}, {3, 0}, {0xFFFFFFFF, 0}, {std::nullopt, std::nullopt}};
    for (const auto& [value, seconds] : cases)
        EXPECT_EQ(UpdatePeriodSeconds(value), seconds) << (value ? *value : -1);
}

TEST(UpdateReminderTest, Decisions)
{
    constexpr int64_t now = 1700000000;
    constexpr DWORD dayAgo = DWORD(now - 86400);
    struct Case {
        const char* name;
        std::optional<UpdateCheckValues> values;
        ReminderOutcome outcome;
    };
    // The three values are the period, the bCheck flag and the time of the last check. A check is
    // due when now minus that time reaches the period: 86400 starts a daily one, 86399 does not,
    // and a time 5 seconds ahead gives -5. With period 3 the test is 0 >= 0, so it is due even
    // right after a check. A missing key yields Nothing; the other rows without a check yield
    // Rearm.
    const Case cases[] = {
        {"key missing", std::nullopt, ReminderOutcome::Nothing},
        {"daily, a day ago", UpdateCheckValues{0, 1, dayAgo}, ReminderOutcome::StartUpdateCheck},
        {"daily, a second short", UpdateCheckValues{0, 1, dayAgo + 1}, ReminderOutcome::Rearm},
        {"weekly, a day ago", UpdateCheckValues{1, 1, dayAgo}, ReminderOutcome::Rearm},
        {"checks off", UpdateCheckValues{0, 0, dayAgo}, ReminderOutcome::Rearm},
        {"bCheck missing counts as off", UpdateCheckValues{0, std::nullopt, dayAgo}, ReminderOutcome::Rearm},
        {"never checked is due now", UpdateCheckValues{2, 1, 0}, ReminderOutcome::StartUpdateCheck},
        {"missing time counts as now", UpdateCheckValues{0, 1, std::nullopt}, ReminderOutcome::Rearm},
        {"period 3 is always due", UpdateCheckValues{3, 1, DWORD(now)}, ReminderOutcome::StartUpdateCheck},
        {"missing period never reminds", UpdateCheckValues{std::nullopt, 1, 0}, ReminderOutcome::Rearm},
        {"time in the future", UpdateCheckValues{0, 1, DWORD(now + 5)}, ReminderOutcome::Rearm},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecideUpdateReminder(c.values, now), c.outcome) << c.name;
}

TEST(RecorderPacingTest, FrameIsDueFollowsTheClock)
{
    struct Case {
        DWORD now, start, interval, due;
        bool expected;
    };
    // The rows agree with one rule: a frame is ready once now - start reaches due * interval. At
    // 1100 the elapsed 100 ms reach 3 * 33 = 99 but not 4 * 33 = 132. The difference is unsigned
    // 32-bit, so 10 - 0xFFFFFFF0 is 26. An interval of 0 has to be refused apart, since 4000 >= 0
    // would hold.
    const Case cases[] = {
        {1000, 1000, 33, 0, true}, // the first frame at once
        {1000, 1000, 33, 1, false}, {1032, 1000, 33, 1, false}, {1033, 1000, 33, 1, true},
        {1100, 1000, 33, 3, true}, // behind: each tick handles one more
        {1100, 1000, 33, 4, false}, {10, 0xFFFFFFF0, 33, 0, true}, // the tick count wrapped: 26 ms
        {10, 0xFFFFFFF0, 33, 1, false}, {5000, 1000, 0, 0, false}, // no interval, no frame
    };
    for (const Case& c : cases)
        EXPECT_EQ(FrameIsDue(c.now, c.start, c.interval, c.due), c.expected)
            << c.now << " " << c.start << " " << c.due;
    // (12500 - 1000 - 1500) / 1000 = 10: the third argument is taken off the elapsed milliseconds
    // too.
    EXPECT_EQ(ElapsedSeconds(12500, 1000, 1500), 10);
}

TEST(RecorderPacingTest, RepaintsOnlyTheChangedDigitGroups)
{
    ShownRecordingTime shown;
    struct Step {
        int seconds;
        std::optional<LONG> fromX;
    };
    // fromX is the left edge of the leftmost group that changed: 22 for hours, 52 for minutes, 82
    // for seconds. The repaint runs from there to 124, so going from 59 to 60 redraws minutes and
    // seconds from 52. The last step but one is 61509 seconds, or 17:05:09.
    const Step steps[] = {
        {0, 22}, // the first showing draws everything
        {0, std::nullopt}, {1, 82}, {59, 82}, {60, 52}, {61, 82}, {3600, 22}, {3600, std::nullopt},
        {36000 + 7 * 3600 + 5 * 60 + 9, 22}, {10, 22}, // a count-down that starts again
    };
    for (const Step& step : steps) {
        const std::optional<RECT> rect = shown.Show(step.seconds);
        // Fatal on a mismatch, because fromX is dereferenced below whenever there is a rectangle.
        ASSERT_EQ(rect.has_value(), step.fromX.has_value()) << step.seconds;
        if (rect) {
            EXPECT_EQ(rect->left, *step.fromX) << step.seconds;
            EXPECT_EQ(rect->top, 60);
            EXPECT_EQ(rect->right, 124);
            EXPECT_EQ(rect->bottom, 100);
        }
    }
    EXPECT_EQ(shown.Hours(), 0);
    EXPECT_EQ(shown.Minutes(), 0);
    EXPECT_EQ(shown.Seconds(), 10);
    shown.Show(17 * 3600 + 5 * 60 + 9);
    EXPECT_EQ(shown.Hours(), 17);
    EXPECT_EQ(shown.Minutes(), 5);
}

TEST(TrayMenuTest, ItemsInOrderWithTheirDefaultTexts)
{
    // A command of 0 marks a separator, whose text is not looked up.
    std::vector<std::pair<UINT, std::u16string>> items;
    for (const TrayMenuItem& item : TrayMenuItems())
        items.emplace_back(item.command, item.command ? LocalizedMenuText(item).toStdU16String() : u"");
    // The numbers are written out instead of the ID_ names, so renumbering a command fails here.
    const std::vector<std::pair<UINT, std::u16string>> expected = {
        {32782, u"boardapp"},
        {0, u""},
        {32771, u"Device Management"},
        {32772, u"Class Management"},
        {0, u""},
        {32773, u"Camviewer3"},
        {32774, u"Virtual Transparency Mode"},
        {32775, u"Capture"},
        {32776, u"Recorder"},
        {32777, u"Calculator"},
        {32778, u"Keyboard"},
        {32779, u"QuorPen buttonlegend"},
        {0, u""},
        {32780, u"Check for Update..."},
        {32781, u"Exit"},
    };
    EXPECT_EQ(items, expected);
}

TEST(TrayMenuTest, WhatEachCommandStarts)
{
    struct Case {
        UINT command;
        std::optional<std::string> program;
        std::vector<std::string> arguments;
    };
    // The whiteboard and the transparency mode start the same program and differ in the argument.
    // Rows with nullopt are commands that ProgramStartedBy leaves to other handling; the
    // calculator, for one, goes through StartDesktopProgram.
    const Case cases[] = {
        {ID_WHITEBOARD, "boardapp", {"office"}},
        {ID_TRANSPARENCY_MODE, "boardapp", {"desktop"}},
        {ID_DEVICE_MANAGEMENT, "devicemanager", {}},
        {ID_CLASS_MANAGEMENT, "classmanager", {}},
        {ID_CAMVIEWER, "camviewer", {}},
        {ID_UPDATE_CHECK, "updatecheck", {}},
        {ID_CAPTURE, std::nullopt, {}},
        {ID_RECORD, std::nullopt, {}},
        {ID_CALCULATOR, std::nullopt, {}},
        {ID_KEYBOARD, std::nullopt, {}},
        {ID_BUTTON_LEGEND, std::nullopt, {}},
        {ID_EXIT, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        const auto start = ProgramStartedBy(c.command);
        ASSERT_EQ(start.has_value(), c.program.has_value()) << c.command;
        if (start) {
            EXPECT_EQ(start->program, *c.program);
            EXPECT_EQ(start->arguments, c.arguments);
        }
    }
}

TEST(TrayMenuTest, ButtonLegendByReceiverStateAndKind)
{
    // The receiver comes first: without it the second flag changes nothing.
    EXPECT_EQ(ButtonLegendAction(true, true), LegendAction::Launch);
    EXPECT_EQ(ButtonLegendAction(true, false), LegendAction::PenNotDetected);
    EXPECT_EQ(ButtonLegendAction(false, true), LegendAction::ReceiverNotDetected);
    EXPECT_EQ(ButtonLegendAction(false, false), LegendAction::ReceiverNotDetected);
    // Of the kinds tried, 1 and 2 launch something; the values on both sides of them, -1 included,
    // give Nothing.
    const std::pair<int, LegendLaunch> kinds[] = {{0, LegendLaunch::Nothing}, {1, LegendLaunch::ButtonLegend},
        {2, LegendLaunch::PenLegend}, {3, LegendLaunch::Nothing}, {-1, LegendLaunch::Nothing}};
    for (const auto& [kind, launch] : kinds)
        EXPECT_EQ(LegendLaunchFor(kind), launch) << kind;
}

TEST(TrayTextsTest, CopyDataTextsCountTheirZero)
{
    // The 13 letters and the zero make 14 bytes.
    EXPECT_EQ(CopyDataText("LxControlOpen"),
        std::vector<BYTE>({'L', 'x', 'C', 'o', 'n', 't', 'r', 'o', 'l', 'O', 'p', 'e', 'n', 0}));
    EXPECT_EQ(LastErrorText(QStringLiteral("Calculator error"), 2),
        QStringLiteral("Calculator error failed with error 2: No such file or directory"));
    // The name depends on the machine the test runs on, so just its presence is checked.
    const OsDisplayName os = GetOSDisplayName();
    EXPECT_FALSE(os.vista || os.business);
    EXPECT_FALSE(os.name.isEmpty());
}

} // namespace
} // namespace tray
