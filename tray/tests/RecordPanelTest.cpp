// The tray launcher's screen recording panel, offscreen, over the program's own recorder: the
// tray's "Record" shows it expanded, Record starts with the limit set, Pause and Stop, the
// limit that ends a recording by itself, the hand-over to a running or a started whiteboard,
// and a file name the panel refuses.
#include "tray/CAnnoRecPanel.h"
#include "tray/CVideoPanel.h"
#include "tray/TrayMenu.h"
#include "tray/tests/TrayFixture.h"

#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class RecordPanelTest : public TrayFrameTest {
protected:
    void OpenPanel()
    {
        Start();
        Post(tray::ID_RECORD);
        ASSERT_TRUE(suitetest::PumpUntil([&] { return Panel().IsWindowVisible(); }));
        ASSERT_TRUE(Panel().m_bExpanded) << "the first showing expands it";
        Panel().m_editFolder.SetWindowText(QString::fromStdString((root_ / "videos").string()));
        Panel().m_strSaveFolder = QString::fromStdString((root_ / "videos").string());
    }
    tray::CAnnoRecPanel& Panel() { return *app_->RecordPanel(); }
    tray::CVideoPanel& Recorder() { return *app_->Recorder(); }
    void Click(UINT id) { Panel().SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), WORD(BN_CLICKED)), 1); }
};

} // namespace

// A limit of 0:00:03 set with the seconds button, Record, Pause and again, Stop: the file is
// handed to the running whiteboard as "record2 <file>", the controls come back, and the limit
// the user set is the next one again.
TEST_F(RecordPanelTest, StopHandsTheFileToTheRunningWhiteboard)
{
    WhiteboardStandIn whiteboard;
    OpenPanel();
    for (int i = 0; i < 3; ++i)
        Click(tray::CAnnoRecPanel::IDC_SECONDS_UP);
    Panel().m_chkShortcut.SetCheck(BST_CHECKED);
    Click(tray::CAnnoRecPanel::IDC_RECORD);
    ASSERT_TRUE(Recorder().IsRecording()) << (boxes_.empty() ? "" : boxes_[0]);
    EXPECT_EQ(Recorder().m_nTimeLimit, 3);
    EXPECT_FALSE(Panel().m_bExpanded) << "recording collapses it";
    EXPECT_TRUE(Panel().m_btnStop.IsWindowVisible());
    EXPECT_FALSE(Panel().m_btnRecord.IsWindowVisible());
    EXPECT_FALSE(Panel().m_btnSteps[4].IsWindowEnabled()) << "the time buttons while recording";
    EXPECT_FALSE(Panel().m_editFileName.IsWindowEnabled());
    Click(tray::CAnnoRecPanel::IDC_PAUSE);
    EXPECT_TRUE(Recorder().IsPaused());
    Click(tray::CAnnoRecPanel::IDC_PAUSE);
    EXPECT_FALSE(Recorder().IsPaused());
    ASSERT_TRUE(suitetest::PumpUntil([&] { return Recorder().m_nFrameWrites >= 3; }));

    const std::filesystem::path file = Panel().RecordingPath();
    Click(tray::CAnnoRecPanel::IDC_STOP);
    EXPECT_FALSE(Recorder().IsRecording());
    EXPECT_TRUE(Panel().m_btnRecord.IsWindowVisible());
    EXPECT_TRUE(Panel().m_editFileName.IsWindowEnabled());
    EXPECT_TRUE(Panel().m_bExpanded) << "stopping expands it";
    EXPECT_EQ(Panel().m_time.LimitSeconds(), 3) << "the limit set, not what was left of it";
    EXPECT_EQ(file.parent_path(), root_ / "videos");
    EXPECT_TRUE(std::filesystem::file_size(file) > 0);
    ASSERT_TRUE(suitetest::PumpUntil([&] { return whiteboard.Texts().size() == 2; }));
    EXPECT_EQ(whiteboard.Texts()[1], "record2 " + file.string() + std::string(1, '\0'));
    EXPECT_TRUE(launcher_.starts.empty());
}

// A limit of one second ends the recording by itself; without a whiteboard running, the
// whiteboard is started with "record2" and the file. Without the box ticked nothing is handed
// over.
TEST_F(RecordPanelTest, TheLimitEndsTheRecordingAndStartsTheWhiteboard)
{
    RegisterInstallFolder();
    OpenPanel();
    for (const bool handOver : {true, false}) {
        SCOPED_TRACE(handOver ? "box ticked" : "box not ticked");
        launcher_.starts.clear();
        Panel().m_time.m_nSeconds = 1;
        Panel().m_chkShortcut.SetCheck(handOver ? BST_CHECKED : BST_UNCHECKED);
        Click(tray::CAnnoRecPanel::IDC_RECORD);
        ASSERT_TRUE(Recorder().IsRecording());
        ASSERT_TRUE(suitetest::PumpUntil([&] { return !Recorder().IsRecording(); }, 10000));
        EXPECT_TRUE(Panel().m_btnRecord.IsWindowVisible());
        EXPECT_EQ(Panel().m_time.LimitSeconds(), 1);
        const std::string file = Panel().RecordingPath().string();
        if (handOver) {
            EXPECT_THAT(launcher_.starts, ElementsAre("boardapp record2 " + file));
        } else {
            EXPECT_TRUE(launcher_.starts.empty());
        }
    }
}

// A file name with a forbidden character starts nothing and keeps the panel open.
TEST_F(RecordPanelTest, AFileNameWithAColonIsRefused)
{
    OpenPanel();
    Panel().m_editFileName.SetWindowText(QStringLiteral("lesson:1"));
    Click(tray::CAnnoRecPanel::IDC_RECORD);
    EXPECT_FALSE(Recorder().IsRecording());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_THAT(boxes_[0], HasSubstr("lesson:1  cannot be used"));
    Click(tray::CAnnoRecPanel::IDC_CLOSE);
    EXPECT_TRUE(Panel().IsWindowVisible());
    EXPECT_EQ(boxes_.size(), 2u);
    Panel().m_editFileName.SetWindowText(QStringLiteral("lesson"));
    Click(tray::CAnnoRecPanel::IDC_CLOSE);
    EXPECT_FALSE(Panel().IsWindowVisible());
}
