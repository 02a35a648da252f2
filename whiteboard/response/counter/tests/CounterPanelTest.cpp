// The clock and counter panel offscreen, over the install image's pictures, with clocks of the
// test's own.
#include "platform/testing/PumpEvents.h"
#include "whiteboard/response/counter/CCounterPanelDlg.h"

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class CounterPanelTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Both time sources are replaced before the panel is created, so it never reads the real
        // time in these tests.
        panel.m_pfnTickCount = [this] { return now; };
        panel.m_pfnLocalTime = [] { return CounterClock::LocalTime{13, 5, 42}; };
        ASSERT_TRUE(panel.CreatePanel(nullptr));
        panel.OnReset();
        panel.ShowWindow(SW_SHOW);
    }
    // BN_CLICKED goes in the high word, as a button sends it, and the non-zero lParam marks the
    // command as coming from a control rather than a menu.
    void Click(UINT id) { panel.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), WORD(BN_CLICKED)), 1); }
    void Key(UINT vk)
    {
        // Handed straight to PreTranslateMessage, so the key needs neither the focus nor a trip
        // through the message queue.
        MSG msg{&panel, WM_KEYDOWN, vk, 0, 0, {}};
        panel.PreTranslateMessage(&msg);
    }
    bool Shown(UINT id) { return panel.Button(id).IsWindowVisible(); }

    // Declared before panel, so it is destroyed after it and the tick function above can read it
    // for as long as the panel lives.
    DWORD now = 10'000;
    CCounterPanelDlg panel{BOARDAPP_IMAGE_DIR};
};

TEST_F(CounterPanelTest, OpensAsAShapedPanelShowingTheClock)
{
    const RECT r = panel.GetWindowRect();
    EXPECT_EQ(r.right - r.left, 250) << "the background's size";
    EXPECT_TRUE(panel.HasWindowRgn()) << "cut from its region bitmap";
    EXPECT_TRUE(panel.State().ClockMode());
    EXPECT_EQ(panel.State().Shown(), (std::array<int, 3>{42, 5, 13}));
    EXPECT_TRUE(panel.HasTimer(CCounterPanelDlg::kTimer));
    EXPECT_TRUE(Shown(CCounterPanelDlg::IDC_24HR));
    Click(CCounterPanelDlg::IDC_24HR);
    // 13 % 12 is 1. The button carrying the old mode gives way to the other one.
    EXPECT_EQ(panel.State().Shown()[2], 1);
    EXPECT_TRUE(Shown(CCounterPanelDlg::IDC_12HR));
    EXPECT_FALSE(Shown(CCounterPanelDlg::IDC_24HR));

    // The digits are the pictures of the time: the hour's tens digit "0" differs from the
    // minute's "5" at the same height.
    const QImage shot = panel.GetWidget()->grab().toImage();
    EXPECT_NE(shot.copy(18, 25, 30, 42), shot.copy(115, 25, 30, 42));
}

TEST_F(CounterPanelTest, ATypedCountDownRunsOutAndTheCounterIsEmptyAgain)
{
    Click(CCounterPanelDlg::IDC_COUNTER);
    EXPECT_FALSE(panel.State().ClockMode());
    EXPECT_FALSE(panel.HasTimer(CCounterPanelDlg::kTimer)) << "an idle counter keeps no timer";
    // x 100 falls in the middle pair, (205 - 100) / 60 = 1, so the 3 typed next means three
    // seconds.
    panel.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 40));
    Key('0' + 3);
    ASSERT_EQ(panel.State().Fields()[1], 3);
    Click(CCounterPanelDlg::IDC_PLAY);
    EXPECT_TRUE(Shown(CCounterPanelDlg::IDC_PAUSE));
    EXPECT_FALSE(Shown(CCounterPanelDlg::IDC_PLAY));
    EXPECT_FALSE(panel.Button(CCounterPanelDlg::IDC_MIDDLE_UP).IsWindowEnabled());

    now += 3'000;
    // The test's time has moved the full three seconds, but the panel notices only at its next
    // timer message, so events are pumped until one has ended the count.
    ASSERT_TRUE(suitetest::PumpUntil([&] { return !panel.State().Counting(); }));
    EXPECT_EQ(panel.State().Fields(), (std::array<int, 3>{0, 0, 0}));
    EXPECT_TRUE(Shown(CCounterPanelDlg::IDC_PLAY));
    EXPECT_FALSE(panel.HasTimer(CCounterPanelDlg::kTimer));
    EXPECT_TRUE(panel.Button(CCounterPanelDlg::IDC_MIDDLE_UP).IsWindowEnabled());
}

TEST_F(CounterPanelTest, SwitchingModesKeepsOneTimerAndClosingStopsIt)
{
    for (int i = 0; i < 5; ++i) {
        Click(CCounterPanelDlg::IDC_COUNTER);
        Click(CCounterPanelDlg::IDC_RIGHT_UP);
        // The test's time stands still through the loop, so no count can run out by itself; the
        // click on the clock is what ends it.
        Click(CCounterPanelDlg::IDC_PLAY);
        Click(CCounterPanelDlg::IDC_CLOCK);
    }
    EXPECT_TRUE(panel.State().ClockMode());
    EXPECT_FALSE(panel.State().Counting()) << "the clock ended the count";
    EXPECT_TRUE(panel.HasTimer(CCounterPanelDlg::kTimer));
    // Esc and Enter, which a standard dialog takes as Cancel and OK.
    Key(0x1B);
    Key(0x0D);
    EXPECT_TRUE(panel.IsWindowVisible()) << "Esc and Enter never close it";
    Click(CCounterPanelDlg::IDC_CLOSE);
    EXPECT_FALSE(panel.IsWindowVisible());
    EXPECT_FALSE(panel.HasTimer(CCounterPanelDlg::kTimer));
    // Closing left the state out of clock mode, so the clock seen next comes from OnReset.
    panel.OnReset();
    EXPECT_TRUE(panel.State().ClockMode()) << "opened again, it shows the clock";
}

TEST_F(CounterPanelTest, PauseHoldsTheTimeLeft)
{
    Click(CCounterPanelDlg::IDC_COUNTER);
    Click(CCounterPanelDlg::IDC_LEFT_UP); // one minute
    Click(CCounterPanelDlg::IDC_PLAY);
    now += 10'000;
    // Sent directly, so the tick is handled before the pause whatever the real timer does.
    panel.SendMessage(WM_TIMER, CCounterPanelDlg::kTimer, 0);
    Click(CCounterPanelDlg::IDC_PAUSE);
    EXPECT_FALSE(panel.HasTimer(CCounterPanelDlg::kTimer));
    const std::array<int, 3> held = panel.State().Fields();
    EXPECT_EQ(held, (std::array<int, 3>{0, 50, 0}));
    now += 60'000;
    Click(CCounterPanelDlg::IDC_PLAY);
    panel.SendMessage(WM_TIMER, CCounterPanelDlg::kTimer, 0);
    // Ten seconds were counted before the pause. The minute spent paused adds nothing, so 50
    // seconds are still left.
    EXPECT_EQ(panel.State().Fields(), held);
}

} // namespace
