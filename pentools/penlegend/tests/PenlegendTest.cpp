// The second pen's legend offscreen: which kind of program a front title names, the labels of
// each kind, automatic mode switched by messages, and the notices to the teacher-pen setting.
#include "pentools/common/CopyDataCodec.h"
#include "pentools/common/PenSettingsFiles.h"
#include "pentools/penlegend/CPenlegendDlg.h"
#include "pentools/testing/PenToolsFixture.h"
#include "platform/testing/CopyDataRecorder.h"
#include "platform/ui/ForegroundWindow.h"

#include <QWidget>
#include <gmock/gmock.h>

namespace {

TEST(ForegroundDetection, TheFirstRuleThatHoldsNamesTheKind)
{
    // Besides one plain title per kind, the table holds titles that match two rules, where the
    // earlier rule must win, and titles in the wrong case, which must match none.
    const std::pair<const char16_t*, ForegroundKind> cases[] = {
        {u"Lesson 3 - PowerPoint", ForegroundPresentation},
        {u"Quor+ - Project 1", ForegroundWhiteboard},
        {u"boardapp", ForegroundWhiteboard},
        {u"boardapp notes.pptx - PowerPoint", ForegroundWhiteboard}, // the whiteboard first
        {u"Windows Media Player", ForegroundMediaPlayer},
        {u"PowerPoint in Windows Media Player", ForegroundPresentation},
        {u"slides - powerpoint", ForegroundOther}, // case counts
        {u"BoardApp", ForegroundOther},
        {u"windows media player", ForegroundOther},
        {u"", ForegroundOther},
    };
    for (const auto& [title, kind] : cases)
        EXPECT_EQ(DetectForegroundKind(title), kind) << QString::fromUtf16(title).toStdString();
}

class PenlegendTest : public PenToolsFixture {
protected:
    void SetUp() override
    {
        PenToolsFixture::SetUp();
        teacher = std::make_unique<CopyDataRecorder>(std::nullopt, u"Teacher Pen Setting");
        front = std::make_shared<SimulatedForegroundWindow>();
        SetForegroundWindowSource(front);
    }
    void TearDown() override
    {
        // The legend goes first, while the front-window source and the recorder it works with are
        // still there.
        legend.reset();
        SetForegroundWindowSource(nullptr);
        teacher.reset();
        PenToolsFixture::TearDown();
    }
    void Open()
    {
        legend = std::make_unique<CPenlegendDlg>(Folders());
        ASSERT_TRUE(legend->Create());
        legend->ShowWindow(SW_SHOW);
    }
    void Send(ULONG_PTR code, const std::vector<BYTE>& payload = {})
    {
        // The structure only points at the payload's bytes. That is enough because SendMessage
        // returns after the handler has run, while the payload is still alive.
        COPYDATASTRUCT data{code, DWORD(payload.size()), payload.data()};
        EXPECT_EQ(legend->SendMessage(WM_COPYDATA, 0, LPARAM(&data)), TRUE);
    }
    // The default window number stands for a foreign program; passing the legend's own number
    // plays the case where the legend itself is in front.
    void InFront(const char16_t* title, uint32_t window = 0x400001)
    {
        ForegroundWindowInfo info;
        info.window = window;
        info.title = title;
        front->Set(info);
    }
    QStringList Labels() const
    {
        return {legend->GetDlgItem(CPenlegendDlg::IDC_FIRST_BUTTON)->GetWindowText(),
            legend->GetDlgItem(CPenlegendDlg::IDC_SECOND_BUTTON)->GetWindowText(),
            legend->GetDlgItem(CPenlegendDlg::IDC_THIRD_BUTTON)->GetWindowText()};
    }
    // Waits up to five seconds for the given number of notices and returns their codes from
    // lParam. Each payload must be the four bytes 9, 0, 0, 0, the number 9 with its lowest byte
    // first.
    std::vector<LPARAM> Notices(size_t count)
    {
        std::vector<LPARAM> codes;
        for (const IpcMessage& message : teacher->WaitForMessages(count, 5000)) {
            EXPECT_THAT(message.payload, ::testing::ElementsAre(9, 0, 0, 0));
            codes.push_back(message.lParam);
        }
        return codes;
    }

    std::unique_ptr<CopyDataRecorder> teacher;
    std::shared_ptr<SimulatedForegroundWindow> front;
    std::unique_ptr<CPenlegendDlg> legend;
};

TEST_F(PenlegendTest, AMissingSystemSettingComesFromTheTemplateAndTurnsFollowingOn)
{
    // Only the install folder gets the file, so both the automatic mode and the copy found in the
    // documents folder must come from this template.
    WriteFile(Install() / kSystemSettingFile, "[PenSetting]\r\nAutoDetect=1\r\n");
    Open();
    EXPECT_TRUE(legend->Automatic());
    EXPECT_TRUE(legend->HasTimer(CPenlegendDlg::kDetectTimer));
    EXPECT_TRUE(std::filesystem::exists(Documents() / kSystemSettingFile));
    EXPECT_EQ(Labels(), (QStringList{"Scroll Page Up", "Scroll Page Down", "Right Click"}));
    EXPECT_THAT(Notices(1), ::testing::ElementsAre(5)) << "shown, at start";
}

TEST_F(PenlegendTest, MessagesSwitchFollowingAndTheLabelsFollowTheFrontWindow)
{
    WriteFile(Documents() / kSystemSettingFile, "[PenSetting]\r\nAutoDetect=0\r\n");
    Open();
    EXPECT_FALSE(legend->Automatic());
    EXPECT_FALSE(legend->HasTimer(CPenlegendDlg::kDetectTimer));
    InFront(u"Lesson 3 - PowerPoint");
    // Code 10 switches automatic mode on. No tick is sent before the labels are checked, so the
    // switch itself must look at the front window.
    Send(10);
    EXPECT_TRUE(legend->HasTimer(CPenlegendDlg::kDetectTimer));
    EXPECT_EQ(Labels(), (QStringList{"Previous page", "Next page", "Slide Show/Esc"})) << "at once";

    InFront(u"Windows Media Player");
    legend->SendMessage(WM_TIMER, CPenlegendDlg::kDetectTimer, 0);
    EXPECT_EQ(Labels(), (QStringList{"Volume up", "Volume down", "Play/Pause"}));

    // The legend itself in front: nothing changes.
    InFront(u"Quor+", uint32_t(legend->GetWidget()->winId()));
    // The title "Quor+" would mean the whiteboard, so the unchanged media player kind proves that
    // the window number is checked before the title is used.
    legend->SendMessage(WM_TIMER, CPenlegendDlg::kDetectTimer, 0);
    EXPECT_EQ(legend->Kind(), ForegroundMediaPlayer);

    // Code 11 stops the timer and also puts back the labels of ForegroundOther, instead of leaving
    // the media player's.
    Send(11);
    EXPECT_FALSE(legend->HasTimer(CPenlegendDlg::kDetectTimer));
    EXPECT_EQ(Labels(), (QStringList{"Scroll Page Up", "Scroll Page Down", "Right Click"}));
    InFront(u"PowerPoint");
    // A tick of the panel's other timer must not bring detection back while automatic mode is off.
    legend->SendMessage(WM_TIMER, kAutoHideTimer, 0);
    EXPECT_EQ(legend->Kind(), ForegroundOther) << "no longer following";
    EXPECT_NE(ReadFile(Documents() / kSystemSettingFile).find("AutoDetect=0"), std::string::npos)
        << "the mode is never written back";
}

TEST_F(PenlegendTest, ShowRequestsAreAnsweredAndAHideRequestEndsTheLegendWithoutANotice)
{
    WriteFile(Documents() / kSystemSettingFile, "[PenSetting]\r\nAutoDetect=0\r\n");
    Open();
    // The notice sent at start is awaited and then cleared, so that it cannot be counted among the
    // answers below.
    ASSERT_EQ(Notices(1).size(), 1u);
    teacher->Clear();
    // Code 2 and code 0 with the number 1 are each answered with 5. The one-byte payload cannot
    // hold a number and gets no answer, so exactly two notices are expected.
    Send(2);
    Send(0, Int32Payload(1));
    Send(0, {1}); // too short: nothing
    EXPECT_THAT(Notices(2), ::testing::ElementsAre(5, 5));
    teacher->Clear();
    Send(0, Int32Payload(0));
    EXPECT_EQ(legend->GetResult(), int(IDCANCEL)) << "the legend ends";
    EXPECT_FALSE(legend->IsWindowVisible());
    // Absence can only be shown by waiting, so the recorder is given 300 ms in which a notice
    // could still arrive.
    EXPECT_TRUE(teacher->WaitForMessages(1, 300).empty());
}

} // namespace
