// The button setup program from the install image on a screen of the test's own, with windows
// of this test standing in for the tray launcher and the whiteboard: it hands over the stored
// functions when it starts, and the teacher's changed function when OK is clicked.
#include "pentools/common/CopyDataCodec.h"
#include "pentools/common/PenSettingsFiles.h"
#include "pentools/testing/PenToolsFixture.h"
#include "platform/testing/CopyDataRecorder.h"
#include "platform/testing/ProgramProcess.h"
#include "platform/testing/ScreenInput.h"
#include "platform/testing/VirtualScreen.h"

#include <chrono>
#include <gmock/gmock.h>
#include <thread>

namespace {

// Start-up under the sanitizers takes a few seconds on a busy machine.
constexpr int kTimeoutMs = 60000;

class ButtonsetupEndToEnd : public PenToolsFixture {
protected:
    void SetUp() override
    {
        PenToolsFixture::SetUp();
        SetLocation(std::filesystem::path(PENTOOLS_IMAGE_DIR).u16string() + u"/");
        std::filesystem::create_directories(PenDatabaseFolder(Documents()));
    }

    bool UseScreen(const VirtualScreen& screen)
    {
        if (screen.Display().empty())
            return false;
        Set("DISPLAY", screen.Display());
        Set("QT_QPA_PLATFORM", "xcb");
        Set("LSAN_OPTIONS", "suppressions=" LSAN_XCB_SUPPRESSIONS);
        for (int i = 0; i < 200 && xdotool("getmouselocation").empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return !xdotool("getmouselocation").empty();
    }

    static std::vector<ButtonAssignment> Assignments(const std::vector<IpcMessage>& messages)
    {
        std::vector<ButtonAssignment> assignments;
        for (const IpcMessage& message : messages)
            if (message.lParam == 6)
                if (const auto functions = ReadAssignmentPayload(message.payload))
                    assignments.push_back(*functions);
        return assignments;
    }
};

TEST_F(ButtonsetupEndToEnd, TheStoredFunctionsGoOutAtStartAndAChangedBoxGoesOutOnOk)
{
    if (std::system("command -v xdotool >/dev/null") != 0 || !VirtualScreen::Available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    VirtualScreen screen(1280, 800, kTimeoutMs);
    ASSERT_TRUE(UseScreen(screen)) << "no answer from " << screen.Display();
    CopyDataRecorder dongle(std::nullopt, u"DongleReceiver");
    CopyDataRecorder board(u"CMenuDialog", u"boardapp");
    const ButtonAssignment stored = {2, 3, 4, 5, 6, 7}; // the image's DefaultSetting.ini, no current one yet

    ProgramProcess program("buttonsetup");
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.WaitForWindow(std::nullopt, u"Button Setting", kTimeoutMs)) << program.ErrorOutput();
    EXPECT_THAT(Assignments(dongle.WaitForMessages(1, kTimeoutMs)), ::testing::ElementsAre(stored));

    const std::string window
        = xdotool("search --sync --onlyvisible --name '^Button Setting$' getwindowgeometry --shell");
    const int x = shellValue(window, "X");
    const int y = shellValue(window, "Y");
    ASSERT_GE(x, 0) << window;
    // Button A's function box: its list opens, the next function down is taken; then OK.
    xdotool("mousemove " + std::to_string(x + 190) + " " + std::to_string(y + 196) + " click 1");
    std::this_thread::sleep_for(std::chrono::seconds(1));
    xdotool("key Down Return");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    xdotool("mousemove " + std::to_string(x + 345) + " " + std::to_string(y + 444) + " click 1");

    EXPECT_EQ(program.WaitForExit(kTimeoutMs), 0) << program.ErrorOutput();
    const auto toDongle = Assignments(dongle.Messages());
    const auto toBoard = Assignments(board.Messages());
    ASSERT_EQ(toDongle.size(), 2u);
    ASSERT_EQ(toBoard.size(), 2u);
    const ButtonAssignment changed = toDongle[1];
    EXPECT_NE(changed[0], stored[0]) << "button A took another function";
    EXPECT_TRUE(std::equal(changed.begin() + 1, changed.end(), stored.begin() + 1))
        << "the others kept theirs";
    EXPECT_EQ(toBoard[1], changed);
    EXPECT_EQ(ReadButtonAssignment(PenDatabaseFolder(Documents()) / kCurrentSettingFile), changed);
}

TEST_F(ButtonsetupEndToEnd, ASecondStartEndsAtOnce)
{
    Set("QT_QPA_PLATFORM", "offscreen");
    ProgramProcess first("buttonsetup");
    ASSERT_TRUE(first.WaitForWindow(std::nullopt, u"Button Setting", kTimeoutMs)) << first.ErrorOutput();
    ProgramProcess second("buttonsetup");
    EXPECT_EQ(second.WaitForExit(kTimeoutMs), 0) << second.ErrorOutput();
    EXPECT_FALSE(first.WaitForExit(0)) << "the first copy stays";
}

} // namespace
