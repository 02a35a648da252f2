// The button legend program from the install image on a screen of the test's own, driven by
// the messages the button setup sends: the panel shows the functions it was sent (its
// screenshot against the same panel drawn here), and a hide request hides it and is reported.
#include "pentools/buttonlegend/CButtonlegendDlg.h"
#include "pentools/common/CopyDataCodec.h"
#include "pentools/testing/PenToolsFixture.h"
#include "pentools/testing/ProgramOnScreen.h"
#include "pentools/testing/ScreenCompare.h"
#include "platform/testing/CopyDataRecorder.h"
#include "platform/testing/ProgramProcess.h"
#include "platform/testing/PumpEvents.h"
#include "platform/testing/VirtualScreen.h"
#include "platform/ui/ProgramFonts.h"

#include <QWidget>
#include <chrono>
#include <gmock/gmock.h>
#include <thread>

namespace {

constexpr int kTimeoutMs = 60000;

class ButtonlegendEndToEnd : public PenToolsFixture {
protected:
    void SetUp() override
    {
        PenToolsFixture::SetUp();
        SetLocation(std::filesystem::path(PENTOOLS_IMAGE_DIR).u16string() + u"/");
        // The panel drawn here uses the image's fonts, as the program does.
        ProgramFonts::UseImageFontSetup(PENTOOLS_IMAGE_DIR);
    }

    // The panel as the program draws it with these functions.
    QImage Rendered(const ButtonAssignment& functions)
    {
        CButtonlegendDlg panel({Documents(), PENTOOLS_IMAGE_DIR});
        EXPECT_TRUE(panel.Create());
        const auto payload = AssignmentPayload(functions);
        COPYDATASTRUCT data{1, DWORD(payload.size()), payload.data()};
        panel.SendMessage(WM_COPYDATA, 0, LPARAM(&data));
        panel.ShowWindow(SW_SHOW);
        return DrawnPicture(*panel.GetWidget());
    }
};

TEST_F(ButtonlegendEndToEnd, SentFunctionsRelabelThePanelAndAHideRequestIsReported)
{
    if (!CanGrabScreens())
        GTEST_SKIP() << "needs Xvfb, xdotool and ImageMagick's import";
    VirtualScreen screen(1280, 800, kTimeoutMs);
    ASSERT_FALSE(screen.Display().empty());
    Set("DISPLAY", screen.Display());
    CopyDataRecorder setup(std::nullopt, u"Button Setting");

    ProgramProcess program("buttonlegend", OnScreen(screen.Display(), LSAN_XCB_SUPPRESSIONS));
    const auto window = program.WaitForWindow(std::nullopt, u"buttonlegend", kTimeoutMs);
    ASSERT_TRUE(window) << program.ErrorOutput();
    const ButtonAssignment sent = {0, 19, 17, 1, 2, 3};
    EXPECT_EQ(program.SendCopyData(*window, 1, AssignmentPayload(sent)), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const QImage shown = GrabProgramWindow("buttonlegend", (root_ / "legend.png").string());
    ASSERT_FALSE(shown.isNull()) << "no visible panel";

    const double same = DifferingShare(shown, Rendered(sent));
    const double before = DifferingShare(shown, Rendered(kDefaultAssignment));
    EXPECT_LT(same, 0.02) << "the panel shows the sent functions";
    EXPECT_LT(same, before) << "nearer to the sent functions than to the ones it started with";

    EXPECT_EQ(program.SendCopyData(*window, 0, Int32Payload(0)), 1);
    const auto notices = setup.WaitForMessages(1, kTimeoutMs);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].lParam, 0) << "hidden";
    EXPECT_EQ(ReadInt32Payload(notices[0].payload), 9);
    EXPECT_TRUE(xdotool("search --onlyvisible --class '^buttonlegend$'").empty()) << "the panel is hidden";

    CloseWindowOf(program, u"buttonlegend");
    EXPECT_EQ(program.WaitForExit(kTimeoutMs), 0) << program.ErrorOutput();
}

} // namespace
