// The tray launcher's start-up and its frame, offscreen: the hidden "DongleReceiver" window
// takes the menu's commands from another process, starts programs with argument lists, speaks
// to a running whiteboard, and ends on "Exit".
#include "tray/TrayMenu.h"
#include "tray/WhiteboardLink.h"
#include "tray/tests/TrayFixture.h"

#include <QCoreApplication>
#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST_F(TrayFrameTest, MenuCommandsStartTheSuiteWithArgumentLists)
{
    RegisterInstallFolder();
    Start();
    EXPECT_TRUE(std::filesystem::is_directory(root_ / "common" / "boardapp"));
    EXPECT_FALSE(app_->MainFrame()->IsWindowVisible());
    for (UINT command : {tray::ID_WHITEBOARD, tray::ID_TRANSPARENCY_MODE, tray::ID_CAMVIEWER,
             tray::ID_CLASS_MANAGEMENT, tray::ID_DEVICE_MANAGEMENT, tray::ID_UPDATE_CHECK, tray::ID_KEYBOARD})
        Choose(command);
    EXPECT_THAT(launcher_.starts,
        ElementsAre("boardapp office", "boardapp desktop", "camviewer", "classmanager", "devicemanager",
            "updatecheck", "keyboard"));
    // The install folder has a space: it stays one argument, never split.
    for (const auto& folder : launcher_.folders)
        EXPECT_EQ(folder, Install());
    EXPECT_EQ(app_->m_reminderPhase, tray::ReminderPhase::Rearm);
}

TEST_F(TrayFrameTest, WithoutLocationTheWhiteboardIsNotStarted)
{
    Start();
    ASSERT_FALSE(app_->WhiteboardPath());
    // Posted messages are handled in order: once the viewer started, the whiteboard's turn
    // has passed.
    Post(tray::ID_WHITEBOARD);
    Choose(tray::ID_CAMVIEWER);
    EXPECT_THAT(launcher_.starts, ElementsAre("camviewer"));
}

TEST_F(TrayFrameTest, ARunningWhiteboardIsToldAndNotStartedAgain)
{
    RegisterInstallFolder();
    WhiteboardStandIn whiteboard;
    Start();
    EXPECT_THAT(whiteboard.Texts(), ElementsAre(std::string("LxControlOpen\0", 14)));
    Choose(tray::ID_TRANSPARENCY_MODE);
    EXPECT_TRUE(launcher_.starts.empty());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_THAT(boxes_[0], HasSubstr("Another"));

    Post(tray::ID_EXIT);
    EXPECT_TRUE(suitetest::PumpUntil([&] { return whiteboard.Texts().size() == 2; }));
    EXPECT_THAT(whiteboard.Texts(),
        ElementsAre(std::string("LxControlOpen\0", 14), std::string("LxControlClose\0", 15)));
    EXPECT_EQ(app_->ExitInstance(), 0);
    EXPECT_FALSE(FindWindowEndpoint(std::nullopt, u"DongleReceiver"));
}

TEST_F(TrayFrameTest, TheButtonLegendAndTheCalculatorSayWhyNothingStarted)
{
    Start();
    Choose(tray::ID_BUTTON_LEGEND);
    Choose(tray::ID_CALCULATOR);
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_THAT(boxes_[0], HasSubstr("Connect the Interactive Pen cradle"));
    EXPECT_THAT(boxes_[1], HasSubstr("Calculator error failed with error"));
    app_->MainFrame()->m_bReceiverOpen = true;
    Choose(tray::ID_BUTTON_LEGEND);
    ASSERT_EQ(boxes_.size(), 3u);
    EXPECT_EQ(boxes_[2], "QuorPen can't be detected!");
}

} // namespace

namespace {

// A finished recording goes to a running whiteboard as text, else to one it starts; a path
// too long for the receiver's buffer is refused whole, never cut.
TEST_F(TrayFrameTest, RecordingsAreHandedToTheWhiteboard)
{
    const QString file = QString::fromStdU16String((root_ / "my clips" / "lesson.avi").u16string());
    const std::optional<std::filesystem::path> whiteboard = Install() / "boardapp";
    ASSERT_TRUE(tray::HandOverToWhiteboard("record2", file, launcher_, whiteboard));
    EXPECT_THAT(launcher_.starts, ElementsAre("boardapp record2 " + file.toStdString()));
    EXPECT_FALSE(tray::HandOverToWhiteboard("record2", file, launcher_, std::nullopt));

    WhiteboardStandIn running;
    ASSERT_TRUE(tray::HandOverToWhiteboard("record2", file, launcher_, whiteboard));
    EXPECT_THAT(running.Texts(), ElementsAre("record2 " + file.toStdString() + std::string(1, '\0')));
    const QString longFile = QStringLiteral("/tmp/") + QString(260, u'x') + QStringLiteral(".avi");
    EXPECT_FALSE(tray::HandOverToWhiteboard("record2", longFile, launcher_, whiteboard));
    EXPECT_EQ(running.Texts().size(), 1u);
    EXPECT_EQ(launcher_.starts.size(), 1u);
}

} // namespace
