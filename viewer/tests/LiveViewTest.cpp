// The live view on the offscreen platform: the placeholder while no camera is there, the
// camera's picture once one is, and the Return button that only full screen shows.
#include "platform/testing/PumpEvents.h"
#include "platform/ui/ScreenMetrics.h"
#include "viewer/CViewDialog.h"
#include "viewer/tests/ViewerSession.h"
#include "whiteboard/camera/live/LiveImageSubject.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace viewer {
namespace {

class LiveViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetScreenLayoutOverride(ScreenLayout{SIZE{1280, 800}, RECT{0, 0, 1280, 760}});
        DialogTemplate main;
        main.rect = RECT{0, 0, 666, 565};
        parent_ = std::make_unique<CDialog>(main);
        ASSERT_TRUE(parent_->Create(nullptr));
        parent_->ShowWindow(SW_SHOW);
        view_ = std::make_unique<CViewDialog>(
            std::filesystem::path(VIEWER_IMAGE_DIR) / "ToolBarDialogImage/Tarvex3/enUS",
            CViewDialog::Source{picture_, lock_, [this] { return camera_; }, [this] { return fullScreen_; },
                [this] { ended_ = true; }});
        ASSERT_TRUE(view_->CreateView(parent_.get()));
    }
    void TearDown() override
    {
        view_.reset();
        parent_.reset();
        SetScreenLayoutOverride(std::nullopt);
    }

    QImage Shown()
    {
        QImage shot(640, 480, QImage::Format_RGB32);
        view_->GetWidget()->render(&shot);
        return shot;
    }
    void MoveTo(int x, int y) { view_->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(int16_t(x), int16_t(y))); }

    LiveImageSubject picture_;
    CriticalSection lock_;
    bool camera_ = false;
    bool fullScreen_ = false;
    bool ended_ = false;
    std::unique_ptr<CDialog> parent_;
    std::unique_ptr<CViewDialog> view_;
};

TEST_F(LiveViewTest, WithoutACameraTheViewShowsThePlaceholderAndWithOneThePicture)
{
    const QImage placeholder = Shown();
    EXPECT_GT(pixelsOf(placeholder, 0x757575), 1000) << "the grey bar";
    EXPECT_EQ(CViewDialog::NotConnectedText(), QStringLiteral("Doc-cam is not connected."));

    camera_ = true;
    {
        CriticalSectionGuard guard(lock_);
        std::fill(picture_.Pixels(), picture_.Pixels() + picture_.Width() * picture_.Height(), 0xFF3366CCu);
    }
    EXPECT_TRUE(picture_.TakeRefreshRequest()) << "asked at start";
    const QImage shown = Shown();
    EXPECT_GT(pixelsOf(shown, 0x3366CC), 640 * 480 * 9 / 10) << "the camera's picture, stretched";
    EXPECT_TRUE(picture_.TakeRefreshRequest()) << "each paint asks for the next picture";
}

TEST_F(LiveViewTest, ReturnButtonShowsOnlyInFullScreenInTheTopRightCorner)
{
    // The view lies at (13, 21) of a dialog at the screen's origin.
    const int cornerX = 1280 - 13 - 30;
    const int cornerY = 50 - 21;
    MoveTo(cornerX, cornerY);
    EXPECT_FALSE(view_->m_btnReturn.IsWindowVisible()) << "not outside full screen";
    fullScreen_ = true;
    MoveTo(cornerX, cornerY);
    EXPECT_TRUE(view_->m_btnReturn.IsWindowVisible());
    MoveTo(1280 - 13 - 120, cornerY);
    EXPECT_FALSE(view_->m_btnReturn.IsWindowVisible()) << "left of the corner";
    MoveTo(cornerX, cornerY);
    view_->SendMessage(WM_COMMAND, CViewDialog::IDC_RETURN, 0);
    EXPECT_TRUE(ended_) << "Return ends full screen";
}

} // namespace
} // namespace viewer
