// The camera window itself, on Qt's offscreen screen with the simulated camera: its shape from
// the skin's key colour, where its controls lie, the on-screen message's rectangle and how long
// it stays, full screen and back, the smallest size, and the placement kept when it goes and
// taken by the next window.
#include "platform/base/TickCount.h"
#include "platform/settings/AppProfile.h"
#include "platform/shell/LinkOpener.h"
#include "platform/testing/ProgramProcess.h"
#include "platform/testing/ScopedEnvironment.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WindowMessages.h"
#include "support/skin/SkinWidget.h"
#include "twain/CTarvexApp.h"
#include "twain/SourceStrings.h"
#include "twain/tests/QuietCamera.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegion>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Opens the real camera window and checks its shape, layout, messages, dialogs and stored
// placement. Each test has a settings folder of its own, so a placement saved by one cannot move
// the window of another. The order of set-up matters: first the settings root and the skin
// pictures, then the base set-up, which opens the window because WithWindow answers TRUE; the
// teardown goes the other way round. Tests act through window messages and read the geometry back,
// with Pump in between where Qt still has events to deliver.
class CameraWindowTest : public QuietCameraTest {
protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp replaces the six X in place with the unique part of
        // the folder's name.
        char pattern[] = "/tmp/camwindowXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        settings_ = pattern;
        environment_.Set("SUITE_SETTINGS_ROOT", settings_.string());
        // The skin pictures of the image, among the source's own files.
        const std::filesystem::path skin = SourceResourceFolder() / "Skin";
        std::filesystem::create_directories(skin);
        // Existing files are overwritten because this folder, unlike the settings folder, is not
        // removed by the teardown and may still hold the copy of an earlier test.
        std::filesystem::copy(ProgramProcess::ImageFolder() / "twain" / "QuorPlus" / "Skin", skin,
            std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive);
        // This opens the window, so the settings root and the skin must be in place by now.
        QuietCameraTest::SetUp();
        panel_ = theApp.MainPanel();
        ASSERT_NE(panel_->GetWidget(), nullptr);
    }
    void TearDown() override
    {
        // Closing the window stores its placement. That has to happen while the settings root
        // still names the test's folder and the folder exists.
        theApp.ExitInstance2();
        QuietCameraTest::TearDown();
        environment_.Restore();
        // With an error code passed in, remove_all reports a failure there instead of throwing, so
        // a failed clean-up does not fail the test.
        std::error_code error;
        std::filesystem::remove_all(settings_, error);
    }
    TW_BOOL WithWindow() const override { return TRUE; }
    void Pump()
    {
        // Several rounds, since handling one event can post others, as a resize does when it leads
        // to a repaint.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    CDocCamPanel* panel_ = nullptr;
    std::filesystem::path settings_;
    ScopedEnvironment environment_;
};

TEST_F(CameraWindowTest, TheWindowIsTheSkinShapedByItsKeyColourWithItsControlsInPlace)
{
    EXPECT_EQ(panel_->GetWindowText(), "QuorPlus DocCam TWAIN");
    EXPECT_TRUE(panel_->IsWindowVisible());
    const RECT window = panel_->GetWindowRect();
    EXPECT_EQ(window.Width(), 790);
    EXPECT_EQ(window.Height(), 470);
    // The rounded corners are cut away; the picture and the control column are not.
    const QRegion shape = panel_->GetWindowRgn();
    EXPECT_FALSE(shape.contains(QPoint(0, 0)));
    // The opposite corner: in a window of 790 by 470 the last pixel is (789, 469).
    EXPECT_FALSE(shape.contains(QPoint(789, 469)));
    EXPECT_TRUE(shape.contains(QPoint(300, 240)));
    EXPECT_TRUE(shape.contains(QPoint(700, 300)));
    // x and y count from the window's top left corner, in pixels.
    struct Place {
        WORD id;
        int x, y, width, height;
    };
    const Place places[] = {
        {kCmdAutoFocus, 603, 180, 76, 40},
        {kCmdZoomIn, 727, 133, 50, 40},
        {kCmdZoomOut, 603, 133, 50, 40},
        {kCmdZoomReset, 686, 180, 76, 40},
        {kCmdFreeze, 601, 234, 50, 44},
        {kCmdRotate, 656, 234, 50, 44},
        {kCmdMirror, 711, 234, 50, 44},
        {kCmdColorMode, 601, 284, 50, 44},
        {kCmdAutoExposure, 656, 284, 50, 44},
        {kCmdAutoWhiteBalance, 711, 284, 50, 44},
        {kCmdCapture, 601, 350, 80, 40},
        {kCmdHighQuality, 686, 350, 80, 40},
        {kCmdClose, 645, 394, 80, 36},
        {kCmdAbout, 704, 5, 20, 20},
        {kCmdFullScreen, 727, 5, 20, 20},
        {kCmdTitleClose, 750, 5, 20, 20},
    };
    for (const Place& p : places) {
        CWnd* control = panel_->Control(p.id);
        ASSERT_NE(control, nullptr) << p.id;
        const RECT rect = control->GetWindowRect();
        // Both rectangles are on the same coordinates, so the difference is the control's place
        // inside the window, wherever the window opened.
        EXPECT_EQ(rect.left - window.left, p.x) << p.id;
        EXPECT_EQ(rect.top - window.top, p.y) << p.id;
        EXPECT_EQ(rect.Width(), p.width) << p.id << ": the size of its skin picture";
        EXPECT_EQ(rect.Height(), p.height) << p.id;
        // Every button has a picture of its own, cut by the key colour, and a tooltip.
        EXPECT_TRUE(control->HasWindowRgn()) << p.id;
        EXPECT_FALSE(control->GetWidget()->toolTip().isEmpty()) << p.id;
    }
    // The sliders are held to their position and a tooltip only; their sizes are not fixed by this
    // test.
    for (const WORD slider : {kCmdBrightness, kCmdZoomIndicator}) {
        EXPECT_EQ(panel_->Control(slider)->GetWindowRect().left - window.left, 596) << slider;
        EXPECT_FALSE(panel_->Control(slider)->GetWidget()->toolTip().isEmpty()) << slider;
    }
    EXPECT_EQ(panel_->Control(kCmdBrightness)->GetWindowRect().top - window.top, 60);
    EXPECT_EQ(panel_->Control(kCmdZoomIndicator)->GetWindowRect().top - window.top, 120);
    EXPECT_EQ(panel_->Control(kCmdCapture)->GetWidget()->toolTip(), "Image capture");
}

TEST_F(CameraWindowTest, AnOnScreenMessageTakesItsWidthFromItsTextAndLastsTwentyTicks)
{
    const RECT video = ZynPanel::kContent;
    struct Case {
        QString text;
        int width;
    };
    // 13 pixels a byte of the UTF-16 text that is not zero, and 10.
    const Case cases[] = {{"Frozen", 88}, {QString::fromUtf16(u"\u51CD\u7D50"), 62}, {" 200%", 75}, {"", 10}};
    // "Frozen" has six characters with one non-zero byte each: 6 * 13 + 10 = 88. The two Chinese
    // characters have four non-zero bytes: 4 * 13 + 10 = 62. The space in " 200%" counts like any
    // other character: 5 * 13 + 10 = 75. An empty text leaves the 10. The box always sits in the
    // picture's lower right corner.
    for (const Case& c : cases) {
        const RECT box = CDocCamPanel::OsdRect(c.text, video);
        EXPECT_EQ(box.Width(), c.width) << c.text.toStdString();
        EXPECT_EQ(box.right, video.right);
        EXPECT_EQ(box.bottom, video.bottom);
        EXPECT_EQ(box.Height(), 30);
    }
    // The brightness slider's command shows the brightness; the refresh is not due meanwhile.
    theApp.m_lastIdleTick = GetTickCount();
    // The message is handled before SendMessage returns, so the result can be read without Pump.
    panel_->SendMessage(WM_COMMAND, kCmdBrightness);
    ASSERT_EQ(panel_->OsdMessage(), kOsdBrightness);
    EXPECT_TRUE(panel_->OsdText().startsWith("Brightness ")) << panel_->OsdText().toStdString();
    // Counts from 1 to 19. The timer messages are sent directly, so the test does not wait for
    // real time to pass.
    for (int tick = 1; tick < 20; ++tick)
        panel_->SendMessage(WM_TIMER, CDocCamPanel::kRefreshTimer);
    EXPECT_EQ(panel_->OsdMessage(), kOsdBrightness) << "on show for 19 ticks";
    panel_->SendMessage(WM_TIMER, CDocCamPanel::kRefreshTimer);
    EXPECT_EQ(panel_->OsdMessage(), kOsdNone) << "gone at the 20th";
}

TEST_F(CameraWindowTest, FullScreenShowsOnlyThePictureAndTheRestorePanelWhichBringsTheControlsBack)
{
    panel_->SendMessage(WM_COMMAND, kCmdFullScreen);
    Pump();
    ASSERT_TRUE(panel_->IsFullscreen());
    for (const WORD id : {kCmdCapture, kCmdFreeze, kCmdClose, kCmdBrightness, kCmdZoomIndicator})
        EXPECT_FALSE(panel_->Control(id)->IsWindowVisible()) << id;
    CCancelPanel* restore = panel_->CancelPanel();
    ASSERT_NE(restore, nullptr);
    EXPECT_TRUE(restore->IsWindowVisible());
    const RECT at = restore->GetWindowRect();
    // A panel 44 wide that starts 60 from the right edge leaves 16 pixels free beside it.
    EXPECT_EQ(at.left, panel_->GetWindowRect().right - 60);
    EXPECT_EQ(at.top, 20);
    EXPECT_EQ(at.Width(), 44);
    EXPECT_EQ(at.Height(), 44);

    // The command goes to the small panel, not to the camera window, so this also checks that the
    // panel passes the request on.
    restore->SendMessage(WM_COMMAND, CCancelPanel::kRestoreCommand);
    Pump();
    EXPECT_FALSE(panel_->IsFullscreen());
    // The panel is hidden and not destroyed, which is why the same pointer is still good here.
    EXPECT_FALSE(restore->IsWindowVisible());
    for (const WORD id : {kCmdCapture, kCmdFreeze, kCmdClose, kCmdBrightness})
        EXPECT_TRUE(panel_->Control(id)->IsWindowVisible()) << id;
}

TEST_F(CameraWindowTest, ANarrowOrLowWindowIsGivenItsSmallestSize)
{
    struct Case {
        int width, height, keptWidth, keptHeight;
    };
    // Width and height are raised separately: 200 by 300 becomes 270 by 300, 400 by 100 becomes
    // 400 by 150, and 400 by 300 is left alone.
    const Case cases[]
        = {{200, 100, 270, 150}, {200, 300, 270, 300}, {400, 100, 400, 150}, {400, 300, 400, 300}};
    for (const Case& c : cases) {
        const RECT at = panel_->GetWindowRect();
        panel_->MoveWindow(at.left, at.top, c.width, c.height, true);
        // The size is read only after the events have run, so that it is the one the window
        // settled on.
        Pump();
        const RECT now = panel_->GetWindowRect();
        EXPECT_EQ(now.Width(), c.keptWidth) << c.width << "x" << c.height;
        EXPECT_EQ(now.Height(), c.keptHeight) << c.width << "x" << c.height;
    }
}

TEST_F(CameraWindowTest, ThePlacementIsKeptWhenTheWindowGoes)
{
    panel_->MoveWindow(120, 90, 600, 400, true);
    Pump();
    // The widget is destroyed here, while the panel object lives on and answers null for it.
    theApp.ExitInstance2();
    EXPECT_EQ(panel_->GetWidget(), nullptr);
    const AppProfile profile(u"QuorMedia", u"scansource");
    // The default -1 marks a missing key. It equals none of the expected values, so a key that was
    // not written fails the test.
    EXPECT_EQ(profile.GetProfileInt(u"Settings", u"XPos", -1), 120u);
    EXPECT_EQ(profile.GetProfileInt(u"Settings", u"YPos", -1), 90u);
    EXPECT_EQ(profile.GetProfileInt(u"Settings", u"Width", -1), 600u);
    EXPECT_EQ(profile.GetProfileInt(u"Settings", u"Height", -1), 400u);
    // The next window opens where this one was.
    CDocCamPanel again;
    // A separate panel object, created after the first window is gone, so the placement can only
    // have come from the stored settings.
    ASSERT_TRUE(again.CreateCameraWindow(0));
    const RECT place = again.GetWindowRect();
    EXPECT_EQ(place.left, 120);
    EXPECT_EQ(place.top, 90);
    EXPECT_EQ(place.Width(), 600);
    EXPECT_EQ(place.Height(), 400);
}

TEST_F(CameraWindowTest, TheAboutBoxNamesTheProductOpensTheMakersPageAndHasNoUpdateYet)
{
    std::vector<QString> boxes;
    // Takes the place of the message box, which would otherwise wait for a user, and answers as if
    // OK had been pressed.
    SetMessageBoxPresenter([&](CWnd*, const QString& text, const QString&, UINT) {
        boxes.push_back(text);
        return int(IDOK);
    });
    std::vector<QString> opened;
    // Records the link, so that no browser is started.
    shell::SetLinkHandlerForTests([&](const QUrl& url) {
        opened.push_back(url.toString());
        return true;
    });
    QString title, product, ok, update;
    // Queued before the command is sent, because SendMessage does not return until the modal
    // dialog is closed. The dialog's own event loop runs this function, which must end by pressing
    // OK, or the test would hang.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        // The dialog's children are found by object name, which here is the control's number as
        // text.
        product = dialog->findChild<QLabel*>("1000")->text();
        auto* link = dialog->findChild<QLabel*>("1002");
        // Emits the label's signal by name, which has the effect of a click on the link without
        // needing its position.
        QMetaObject::invokeMethod(
            link, "linkActivated", Q_ARG(QString, QStringLiteral("https://www.quormedia.example/")));
        auto* updateButton = dialog->findChild<QPushButton*>("1033");
        update = updateButton->text();
        updateButton->click();
        auto* okButton = dialog->findChild<QPushButton*>("1");
        ok = okButton->text();
        okButton->click();
    });
    EXPECT_EQ(panel_->SendMessage(WM_COMMAND, kCmdAbout), 0);
    // Both hooks refer to local variables of this test, so they must be taken out before it
    // returns.
    SetMessageBoxPresenter({});
    shell::SetLinkHandlerForTests({});
    EXPECT_EQ(title, "About...");
    EXPECT_EQ(product, "QuorPlus DocCam TWAIN 1.2.1.0015");
    EXPECT_EQ(ok, "OK");
    EXPECT_EQ(update, "Update");
    EXPECT_EQ(boxes, std::vector<QString>{"Not supported yet!!"});
    EXPECT_EQ(opened, std::vector<QString>{"https://www.quormedia.example/"});
}

} // namespace
