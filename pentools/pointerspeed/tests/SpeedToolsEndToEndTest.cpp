// The two pointer speed tools from the install image on a screen of the test's own, each with a
// simulated first-model receiver: each sets a speed the receiver sees, clicked as a user does.
#include "pentools/testing/PenToolsFixture.h"
#include "pentools/testing/ProgramOnScreen.h"
#include "pentools/testing/ReceiverLog.h"
#include "platform/testing/ProgramProcess.h"
#include "platform/testing/ScreenInput.h"
#include "platform/testing/VirtualScreen.h"

#include <gmock/gmock.h>

namespace {

constexpr int kTimeoutMs = 60000;

class SpeedToolsEndToEnd : public PenToolsFixture {
protected:
    void SetUp() override
    {
        PenToolsFixture::SetUp();
        if (std::system("command -v xdotool >/dev/null") != 0 || !VirtualScreen::Available())
            GTEST_SKIP() << "needs Xvfb and xdotool";
        SetLocation(std::filesystem::path(PENTOOLS_IMAGE_DIR).u16string() + u"/");
        screen_ = std::make_unique<VirtualScreen>(1280, 800, kTimeoutMs);
        ASSERT_FALSE(screen_->Display().empty());
        Set("DISPLAY", screen_->Display());
    }

    // The program with a receiver that reports the teacher pen's speed once it is opened.
    std::unique_ptr<ProgramProcess> Start(const std::string& program, int reportedSpeed)
    {
        WriteFile(root_ / "receiver.script", "event 0x10 0 1 " + std::to_string(reportedSpeed) + " 0\n");
        return std::make_unique<ProgramProcess>(program,
            WithSimulatedReceiver(
                OnScreen(screen_->Display(), LSAN_XCB_SUPPRESSIONS), "1", root_ / "receiver.script", Log()));
    }
    std::filesystem::path Log() const { return root_ / "receiver.log"; }

    // The window's top-left corner on the screen.
    static std::pair<int, int> Place(const std::string& title)
    {
        const std::string window
            = xdotool("search --sync --onlyvisible --name '^" + title + "$' getwindowgeometry --shell");
        return {shellValue(window, "X"), shellValue(window, "Y")};
    }
    static void Click(int x, int y)
    {
        xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    }

    std::unique_ptr<VirtualScreen> screen_;
};

TEST_F(SpeedToolsEndToEnd, PointerspeedSendsTheClickedSpeed)
{
    auto program = Start("pointerspeed", 10);
    ASSERT_TRUE(program->WaitForWindow(std::nullopt, u"Pointer Setting", kTimeoutMs))
        << program->ErrorOutput();
    ASSERT_TRUE(WaitForReceiverCommand(Log(), "04 10 00 01 02 00 00 00", kTimeoutMs))
        << "the speed is asked for";
    const auto [x, y] = Place("Pointer Setting");
    ASSERT_GE(x, 0);
    Click(x + 341, y + 51); // Fast
    Click(x + 350, y + 106); // Apply
    EXPECT_TRUE(WaitForReceiverCommand(Log(), "04 10 00 01 01 0e 00 00", kTimeoutMs)) << "speed 14";
    CloseWindowOf(*program, u"Pointer Setting");
    EXPECT_EQ(program->WaitForExit(kTimeoutMs), 0) << program->ErrorOutput();
}

TEST_F(SpeedToolsEndToEnd, PointersetupCorrectsTheFirstModelsTwelveAndAppliesItsSlider)
{
    auto program = Start("pointersetup", 12);
    ASSERT_TRUE(program->WaitForWindow(std::nullopt, u"Pointer Setting", kTimeoutMs))
        << program->ErrorOutput();
    EXPECT_TRUE(WaitForReceiverCommand(Log(), "04 10 00 01 01 0a 00 00", kTimeoutMs))
        << "12 becomes 10 at once";
    const auto [x, y] = Place("Pointer Setting");
    ASSERT_GE(x, 0);
    const size_t before = ReceiverCommands(Log()).size();
    Click(x + 335, y + 50); // the slider's right end: Fast
    Click(x + 350, y + 126); // Apply
    EXPECT_TRUE(WaitForReceiverCommand(Log(), "04 10 00 01 01 0e 00 00", kTimeoutMs)) << "speed 14";
    EXPECT_GT(ReceiverCommands(Log()).size(), before);
    // A second start brings the first to the front and ends.
    auto second = Start("pointersetup", 12);
    EXPECT_EQ(second->WaitForExit(kTimeoutMs), 0) << second->ErrorOutput();
    CloseWindowOf(*program, u"Pointer Setting");
    EXPECT_EQ(program->WaitForExit(kTimeoutMs), 0) << program->ErrorOutput();
}

} // namespace
