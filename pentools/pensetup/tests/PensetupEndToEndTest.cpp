// The teacher-pen setting from the install image on a screen of the test's own, with the
// simulated second-model receiver reporting speed 12: Apply in mouse mode, clicked as a user
// does, switches automatic mode off at the tray launcher and the legend and sets the slider's
// speed, which is the reported one.
#include "pentools/testing/PenToolsFixture.h"
#include "pentools/testing/ProgramOnScreen.h"
#include "pentools/testing/ReceiverLog.h"
#include "platform/testing/CopyDataRecorder.h"
#include "platform/testing/ProgramProcess.h"
#include "platform/testing/ScreenInput.h"
#include "platform/testing/VirtualScreen.h"

#include <gmock/gmock.h>

namespace {

constexpr int kTimeoutMs = 60000;

using PensetupEndToEnd = PenToolsFixture;

TEST_F(PensetupEndToEnd, ApplyInMouseModeTellsTheTrayLauncherAndTheLegendAndSetsTheSyncedSpeed)
{
    // xdotool has to be found by the shell and a virtual screen has to be available; a machine
    // lacking either skips the test instead of failing it.
    if (std::system("command -v xdotool >/dev/null") != 0 || !VirtualScreen::Available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    SetLocation(std::filesystem::path(PENTOOLS_IMAGE_DIR).u16string() + u"/");
    // AutoDetect=0 makes the dialog start in mouse mode, so one click on Apply is enough and the
    // mode list need not be touched.
    WriteFile(Documents() / "SystemSetting.ini", "[PenSetting]\r\nAutoDetect=0\r\n");
    WriteFile(root_ / "receiver.script", "event 0x10 0 1 12 12\n");
    VirtualScreen screen(1280, 800, kTimeoutMs);
    ASSERT_FALSE(screen.Display().empty());
    Set("DISPLAY", screen.Display());
    // Both recorders exist before the program starts, because the legend is already sent a message
    // while the dialog opens.
    CopyDataRecorder tray(std::nullopt, u"DongleReceiver");
    CopyDataRecorder legend(std::nullopt, u"Stelk buttonlegend");

    ProgramProcess program("pensetup",
        WithSimulatedReceiver(OnScreen(screen.Display(), LSAN_XCB_SUPPRESSIONS), "2",
            root_ / "receiver.script", root_ / "receiver.log"));
    ASSERT_TRUE(program.WaitForWindow(std::nullopt, u"Teacher Pen Setting", kTimeoutMs))
        << program.ErrorOutput();
    const std::string window
        = xdotool("search --sync --onlyvisible --name '^Teacher Pen Setting$' getwindowgeometry --shell");
    // The shell-style geometry output gives the window's origin on the screen; the click further
    // down is relative to it.
    const int x = shellValue(window, "X");
    const int y = shellValue(window, "Y");
    ASSERT_GE(x, 0) << window;
    // Seeing the request in the log proves that the dialog has opened the receiver, so the click
    // cannot come too early.
    ASSERT_TRUE(WaitForReceiverCommand(root_ / "receiver.log", "04 10 00 01 02 00 00 00", kTimeoutMs))
        << "the speed is asked for";
    // With the window at 100, 50 the click would land at 450, 430.
    xdotool("mousemove " + std::to_string(x + 350) + " " + std::to_string(y + 380) + " click 1");

    const auto toTray = tray.WaitForMessages(1, kTimeoutMs);
    ASSERT_EQ(toTray.size(), 1u);
    EXPECT_EQ(toTray[0].lParam, 0);
    // The text has 28 letters; the length 29 takes in the terminating zero, which is part of the
    // payload.
    EXPECT_EQ(std::string(toTray[0].payload.begin(), toTray[0].payload.end()),
        std::string("STELKButtonAutoSwitchDisable", 29));
    const auto toLegend = legend.WaitForMessages(2, kTimeoutMs);
    ASSERT_EQ(toLegend.size(), 2u);
    EXPECT_EQ(toLegend[0].lParam, 2) << "asked at start";
    EXPECT_EQ(toLegend[1].lParam, 11) << "mouse mode";
    // The hexadecimal 0c is 12. The fifth byte is 01 here and 02 in the request awaited earlier,
    // so neither wait can be satisfied by the other's line.
    EXPECT_TRUE(WaitForReceiverCommand(root_ / "receiver.log", "04 10 00 01 01 0c 0c 00", kTimeoutMs))
        << "speed 12, the slider's third position, for both axes";
    CloseWindowOf(program, u"Teacher Pen Setting");
    EXPECT_EQ(program.WaitForExit(kTimeoutMs), 0) << program.ErrorOutput();
}

} // namespace
