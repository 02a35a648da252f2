// The background picture dialog offscreen: its panel below the file list, the texts of the
// standard controls, the four previews following the file under the cursor (the default
// picture for anything that is no picture), and the mode and page range coming back with
// the path.
#include "platform/ui/CWnd.h"
#include "platform/ui/WindowMessages.h"
#include "whiteboard/library/media/CImagePreviewFileDlg.h"
#include "whiteboard/shell/controls/drawing/BoardState.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Gives each test a folder with one real picture and one text file, so that the previews have
// something to show and something to refuse.
class ImagePreviewFileDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        unsetenv("SUITE_FILE_DIALOG_ANSWERS");
        // A page size for the previews to work with; it is shared state, so TearDown takes it away
        // again.
        BoardState::SetCurrentPage([] { return SIZE{1024, 768}; });
        QImage picture(64, 48, QImage::Format_RGB32);
        // One plain colour, so a single pixel of a preview is enough to tell that the picture was
        // drawn.
        picture.fill(Qt::blue);
        photo = folder.filePath(QStringLiteral("photo.png"));
        ASSERT_TRUE(picture.save(photo));
        QFile notes(folder.filePath(QStringLiteral("notes.txt")));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("words");
    }
    void TearDown() override { BoardState::SetCurrentPage(nullptr); }

    // The paths of the four previews, one per mode from 0 to 3; comparing the whole list shows
    // that they change together.
    QStringList PreviewPaths(CImagePreviewFileDlg& dialog)
    {
        QStringList paths;
        for (int mode = 0; mode < 4; ++mode)
            paths.push_back(dialog.Panel()->Preview(mode).picturePath);
        return paths;
    }

    QTemporaryDir folder;
    QString photo;
};

TEST_F(ImagePreviewFileDlgTest, ThePreviewsFollowTheFileUnderTheCursor)
{
    CImagePreviewFileDlg dialog(nullptr, folder.path());
    // Builds the file dialog without running it, so the test can look at the controls and the
    // panel while no modal loop is going.
    auto fileDialog = MakeFileDialog(dialog.Request(), nullptr);
    ASSERT_TRUE(dialog.Panel());
    EXPECT_EQ(fileDialog->labelText(QFileDialog::Accept), QStringLiteral("Place"));
    EXPECT_EQ(fileDialog->labelText(QFileDialog::LookIn), QStringLiteral("Look in:"));
    EXPECT_EQ(fileDialog->labelText(QFileDialog::FileType), QStringLiteral("File of Type:"));
    EXPECT_EQ(fileDialog->windowTitle(), QStringLiteral("Background Image Preview"));
    EXPECT_EQ(fileDialog->width(), 630);
    EXPECT_EQ(dialog.Panel()->GetWidget()->parentWidget(), fileDialog.get());
    EXPECT_EQ(dialog.Panel()->PageRangeBox().GetCount(), 2);
    EXPECT_EQ(dialog.Panel()->PageRangeBox().GetWindowText(), QStringLiteral("Current Page"));

    const QString flower = dialog.DefaultPicture();
    EXPECT_TRUE(flower.endsWith(QStringLiteral("/ToolBarDialogImage/CounterPanelImage/flower.jpg")));
    EXPECT_EQ(PreviewPaths(dialog), QStringList(4, flower)) << "the default picture at the start";
    // The photo comes first, so the text file that follows has to replace a real picture with the
    // default one; a missing file and a folder must keep it there.
    const struct {
        QString path;
        QString shown;
    } cases[] = {
        {photo, photo},
        {folder.filePath(QStringLiteral("notes.txt")), flower},
        {folder.filePath(QStringLiteral("gone.png")), flower},
        {folder.path(), flower},
    };
    for (const auto& c : cases) {
        // Emitted by hand in place of moving the cursor in the file list.
        emit fileDialog->currentChanged(c.path);
        EXPECT_EQ(PreviewPaths(dialog), QStringList(4, c.shown)) << c.path.toStdString();
    }
    emit fileDialog->currentChanged(photo);
    // Mode 0 fills the page with the blue photo, so the middle of the drawn preview has to be
    // blue.
    const QImage shot = dialog.Panel()->Preview(0).GetWidget()->grab().toImage();
    EXPECT_EQ(shot.pixel(shot.width() / 2, shot.height() / 2), qRgb(0, 0, 255)) << "stretched over the page";
}

TEST_F(ImagePreviewFileDlgTest, TheChosenModeAndPageRangeComeBackWithThePath)
{
    CImagePreviewFileDlg dialog(nullptr, folder.path());
    bool answered = false;
    // DoModal blocks until the dialog closes, so the answers are queued beforehand and run inside
    // its event loop.
    QTimer::singleShot(0, [&] {
        auto* fileDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(fileDialog);
        CImagePreviewFileDlg::PreviewPanel* panel = dialog.Panel();
        ASSERT_TRUE(panel);
        panel->PageRangeBox().SetCurSel(0);
        // The selection is made in code, so the notification a user's choice would bring is sent
        // along with it; the panel takes the choice from the message.
        panel->SendMessage(WM_COMMAND, MAKEWPARAM(CImagePreviewFileDlg::IDC_PAGE_RANGE, CBN_SELCHANGE), 0);
        panel->SendMessage(WM_COMMAND, MAKEWPARAM(CImagePreviewFileDlg::IDC_RADIO_TILE, BN_CLICKED), 0);
        fileDialog->setDirectory(folder.path());
        fileDialog->selectFile(photo);
        // A failed ASSERT leaves just this lambda, so the flag tells the test that all the steps
        // before it were reached.
        answered = true;
        // Called by name through the meta-object, since QFileDialog keeps accept protected.
        QMetaObject::invokeMethod(fileDialog, "accept");
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(answered);
    EXPECT_EQ(dialog.GetPathName(), photo);
    // Entry 0 of the box means all pages and the tile button means mode 3; both are readable from
    // the dialog and from the static values.
    EXPECT_EQ(dialog.PageRange(), CImagePreviewFileDlg::kAllPages);
    EXPECT_EQ(dialog.Mode(), 3);
    EXPECT_EQ(CImagePreviewFileDlg::s_nChosenPageRange, CImagePreviewFileDlg::kAllPages);
    EXPECT_EQ(CImagePreviewFileDlg::s_nChosenMode, 3);

    // Cancelled, a new run starts from Stretch on the current page.
    QTimer::singleShot(0, [] {
        // Without a modal widget there is nothing to close, so the call is left out.
        if (QWidget* shown = QApplication::activeModalWidget())
            QMetaObject::invokeMethod(shown, "reject");
    });
    // The same dialog object runs again, and the choices of the accepted run must not survive in
    // the static values.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(CImagePreviewFileDlg::s_nChosenPageRange, CImagePreviewFileDlg::kCurrentPage);
    EXPECT_EQ(CImagePreviewFileDlg::s_nChosenMode, 0);
}

} // namespace
