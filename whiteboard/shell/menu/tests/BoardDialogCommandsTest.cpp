// The board's dialogs and pictures as the running program opens them: Free Rotate from the
// menu panel, the warning before virtual transparency, a scanned picture handed to the frame
// and the Set Background dialog of the view's command.

#include "canvas/graphics/ImageGraphic.h"
#include "platform/paint/Bitmap.h"
#include "whiteboard/shell/dialogs/CSwitchToTransDialog.h"
#include "whiteboard/shell/menu/MenuCommandIds.h"
#include "whiteboard/shell/menu/tests/BoardCommandsFixture.h"
#include "whiteboard/view/dialogs/CRotateDialog.h"
#include "whiteboard/view/tools/SelectedGraphics.h"

#include <QApplication>
#include <QTimer>
#include <cstring>

namespace {

// Dialogs here run modally inside the call that opens them, so a test has to queue its answer
// before it makes that call.
class BoardDialogCommandsTest : public BoardCommandsFixture {
protected:
    DocumentShellServices& Services() const { return app_->Services(); }
    // The transparency warning is answered with the button once it runs modally.
    void AnswerWarning(UINT button)
    {
        ForgetEarlierQuit();
        // The timer repeats every 10 ms because the warning does not exist yet when it starts;
        // ticks that find no warning as the active modal widget do nothing.
        answerer_ = std::make_unique<QTimer>();
        QObject::connect(answerer_.get(), &QTimer::timeout, [this, button] {
            auto* warning
                = dynamic_cast<CSwitchToTransDialog*>(CWnd::FromWidget(QApplication::activeModalWidget()));
            if (!warning)
                return;
            // Stopped before the click, so that no further tick answers a second time.
            answerer_->stop();
            warning->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(button), WORD(BN_CLICKED)), 0);
        });
        answerer_->start(10);
    }
    // Adds a small picture to the shown page's root graphic and returns it, so a test can select
    // it and look at it afterwards.
    Graphic* Picture()
    {
        auto* g = new ImageGraphic(10, 10, 40, 30, new paint::Bitmap(4, 4));
        Page().rootGraphic->AddSubgraphic(g);
        return g;
    }

    // An earlier test's program ended with a quit, which ends every modal loop at once until
    // the application's own loop has run again.
    static void ForgetEarlierQuit()
    {
        // The exit is queued first and runs as soon as exec starts, so the loop ends at once
        // instead of blocking the test.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }

    // Kept as a member so that it outlives AnswerWarning and still ticks while the modal loop
    // runs.
    std::unique_ptr<QTimer> answerer_;
};

TEST_F(BoardDialogCommandsTest, FreeRotateShowsTheDialogWhoseOkRotatesTheSelection)
{
    Command(MenuId::FreeRotate);
    CRotateDialog* dialog = Services().FreeRotateDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsWindowVisible());
    EXPECT_EQ(dialog->GetWindowText(), "Free Rotate");

    // The picture is made and selected after the dialog is already showing: OK has to act on the
    // selection as it is at the click, not as it was at opening.
    Graphic* g = Picture();
    SelectedGraphics.assign(1, g);
    dialog->AngleEdit().SetWindowText("45");
    dialog->SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_FLOAT_EQ(g->graphicData.angle, 45);
    EXPECT_EQ(Model().undoList.GetUndoTip(), "Free Rotate");
    // The selection is shared with the program, so it is emptied rather than left pointing at this
    // test's picture.
    SelectedGraphics.clear();
}

TEST_F(BoardDialogCommandsTest, VirtualTransparencyOnAPageWithABackgroundPictureAsksFirst)
{
    Page().SetBackgroundImage(new paint::Bitmap(8, 8), 2, 0);
    // IDCANCEL is the warning's No: the switch is dropped and the page keeps its picture.
    AnswerWarning(IDCANCEL);
    Panel().OnDesktopMode();
    EXPECT_FALSE(Frame().IsDesktopMode());
    EXPECT_NE(Page().backgroundImage, nullptr) << "No keeps the picture";
}

TEST_F(BoardDialogCommandsTest, YesToTheWarningSwitchesAndWhitensThePage)
{
    Page().SetBackgroundImage(new paint::Bitmap(8, 8), 2, 0);
    AnswerWarning(IDOK);
    Panel().OnDesktopMode();
    EXPECT_TRUE(Frame().IsDesktopMode());
    // Yes changes the page as well as the mode: the picture is gone and the colour is opaque
    // white.
    EXPECT_EQ(Page().backgroundImage, nullptr);
    EXPECT_EQ(Page().backgroundColor, 0xFFFFFFFFu);
    EXPECT_TRUE(messages.isEmpty()) << "the warning is a dialog of its own";
}

TEST_F(BoardDialogCommandsTest, AScannedPictureHandedToTheFrameLandsOnTheShownPage)
{
    BITMAPINFOHEADER header;
    header.biWidth = 2;
    header.biHeight = 1;
    header.biBitCount = 24;
    // Two pixels of 24 bits take 6 bytes, and a DIB row is padded to a multiple of four, hence 8
    // bytes after the header.
    std::vector<BYTE> dib(sizeof header + 8, 0);
    std::memcpy(dib.data(), &header, sizeof header);
    // Counted beforehand, so the check holds whatever the page already contains.
    const size_t before = Page().rootGraphic->subgraphics.size();
    Frame().OnImageReceived(dib, 24);
    ASSERT_EQ(Page().rootGraphic->subgraphics.size(), before + 1);
    EXPECT_EQ(Page().rootGraphic->subgraphics.back()->frame, paint::RectF(100, 100, 200, 200));
}

TEST_F(BoardDialogCommandsTest, TheViewsSetBackgroundCommandRunsTheDialogOnTheShownPage)
{
    ForgetEarlierQuit();
    // Runs once the dialog's modal loop turns. Both clicks are sent from the one callback, because
    // the second ends the loop that the command below is waiting in.
    QTimer::singleShot(0, [] {
        if (CWnd* dialog = CWnd::FromWidget(QApplication::activeModalWidget())) {
            dialog->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(5038), WORD(BN_CLICKED)), 0); // Red
            dialog->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(IDCANCEL), WORD(BN_CLICKED)), 0);
        }
    });
    View()->SendMessage(WM_COMMAND, 641, 0);
    // Opaque red remains although the dialog was left through Cancel: the colour button acts on
    // the page at once.
    EXPECT_EQ(Page().backgroundColor, 0xFFFF0000u);
}

} // namespace
