// The tray launcher's capture panel, offscreen: a picture saved as a JPEG in the capture folder
// under the prefix and the time, a second capture in the same second under a name of its own,
// the hand-over as the box says, and a picture that cannot be saved reported and not handed.
#include "tray/CCapturePanel.h"
#include "tray/TrayMenu.h"
#include "tray/tests/TrayFixture.h"

#include <QImage>
#include <filesystem>
#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

class CapturePanelTest : public TrayFrameTest {
protected:
    tray::CCapturePanel& Panel() { return *app_->CapturePanel(); }
};

} // namespace

TEST_F(CapturePanelTest, CapturesGetNamesOfTheirOwnAndGoToTheWhiteboardWhenAsked)
{
    RegisterInstallFolder();
    Start();
    Post(tray::ID_CAPTURE);
    ASSERT_TRUE(suitetest::PumpUntil([&] { return Panel().IsWindowVisible(); }));
    EXPECT_TRUE(Panel().m_bExpanded) << "the first showing expands it";
    const auto folder = root_ / "pictures";
    Panel().m_editFolder.SetWindowText(QString::fromStdString(folder.string()));
    Panel().m_editPrefix.SetWindowText(QStringLiteral("board"));
    QImage picture(64, 48, QImage::Format_ARGB32);
    picture.fill(Qt::darkGreen);

    Panel().m_chkToWhiteboard.SetCheck(BST_CHECKED);
    const auto first = Panel().SaveAndHandOver(picture);
    const auto second = Panel().SaveAndHandOver(picture);
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second) << "two captures in one second";
    for (const auto& file : {*first, *second}) {
        EXPECT_EQ(file.parent_path(), folder);
        EXPECT_THAT(file.filename().string(), StartsWith("board"));
        EXPECT_EQ(QImage(QString::fromStdString(file.string())).size(), QSize(64, 48));
    }
    EXPECT_THAT(launcher_.starts,
        ElementsAre("boardapp capture3 " + first->string(), "boardapp capture3 " + second->string()));

    Panel().m_chkToWhiteboard.SetCheck(BST_UNCHECKED);
    ASSERT_TRUE(Panel().SaveAndHandOver(picture));
    EXPECT_EQ(launcher_.starts.size(), 2u) << "the box not ticked";

    Panel().m_chkToWhiteboard.SetCheck(BST_CHECKED);
    EXPECT_FALSE(Panel().SaveAndHandOver(QImage()));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_THAT(boxes_[0], HasSubstr("could not be saved"));
    EXPECT_EQ(launcher_.starts.size(), 2u) << "nothing handed over";
}

// A press and a release on the overlay without a move between them gives up: the overlay goes,
// the panel comes back, nothing is captured.
TEST_F(CapturePanelTest, AClickWithoutADragGivesThePanelBack)
{
    Start();
    Post(tray::ID_CAPTURE);
    ASSERT_TRUE(suitetest::PumpUntil([&] { return Panel().IsWindowVisible(); }));
    Panel().StartRegionCapture();
    EXPECT_FALSE(Panel().IsWindowVisible());
    EXPECT_TRUE(Panel().m_capture.IsWindowVisible());
    Panel().m_capture.OnLButtonDown(0, POINT{40, 30});
    Panel().m_capture.OnLButtonUp(0, POINT{40, 30});
    EXPECT_FALSE(Panel().m_capture.IsWindowVisible());
    EXPECT_TRUE(Panel().IsWindowVisible());
    suitetest::PumpUntil([] { return false; }, 2 * tray::CCapturePanel::kRegionWaitMs);
    EXPECT_TRUE(Panel().LastFile().empty());
    EXPECT_TRUE(boxes_.empty());
}
