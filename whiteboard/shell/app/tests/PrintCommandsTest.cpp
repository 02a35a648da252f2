// The menu panel's print, PDF and mail-as-PDF commands of a started whiteboard, writing into a
// temporary folder: the print dialog, the PDF file dialog and message boxes answer from the
// test's script, and the printed sheets are read back from the PDF files.
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "platform/print/Printer.h"
#include "platform/testing/PdfPages.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WindowMessages.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/DocumentFileDialog.h"
#include "whiteboard/shell/app/DocumentFrames.h"
#include "whiteboard/shell/app/DocumentShellServices.h"
#include "whiteboard/shell/app/tests/AppFixture.h"
#include "whiteboard/shell/app/tests/DiscardChanges.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/shell/menu/ExportChooser.h"
#include "whiteboard/shell/menu/MenuCommandIds.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QThread>
#include <QTimer>
#include <gmock/gmock.h>

namespace fs = std::filesystem;

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Compared whole, so a change of the program's wording must be made here too.
const QString kNotWritten = QStringLiteral("The PDF file could not be written.");

QString Qt(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

// Answers the PDF file dialog with a path, or cancels; remembers the name it suggested.
class PdfChooser : public ExportChooser {
public:
    // Image and web exports answer as cancelled; the tests here ask only for PDF files.
    std::optional<ImageExportChoice> ChooseImageExport(CWnd*) override { return std::nullopt; }
    std::optional<WebExportChoice> ChooseWebExport(CWnd*, int) override { return std::nullopt; }
    std::optional<QString> ChoosePdfFile(CWnd*, const QString& offered) override
    {
        // Recorded before the answer is given, so the suggestion can be checked after a cancel
        // too.
        suggested = offered;
        return answer;
    }
    // Empty means cancel, as at the start of each test. A path once set answers every later
    // command until it is changed.
    std::optional<QString> answer;
    QString suggested;
};

// Answers the save dialog with one fixed path, which lets a test give the untitled document a file
// name without a window.
class SavedAs : public DocumentFileDialog {
public:
    explicit SavedAs(QString path)
        : path_(std::move(path))
    {
    }
    std::optional<QString> ChooseFileToOpen(CWnd*, const QString&) override { return std::nullopt; }
    std::optional<QString> ChooseFileToSave(CWnd*, const QString&) override { return path_; }

private:
    QString path_;
};

// Each test gets a started application with a three-page document, message boxes that are recorded
// instead of shown, and a scripted PDF chooser.
class PrintCommands : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        UseInstallImage(BOARDAPP_IMAGE_DIR);
        fs::create_directories(Work());
        // Set before the application starts, so a box during start-up is answered with OK as well
        // instead of waiting for a user.
        SetMessageBoxPresenter([this](CWnd*, const QString& text, const QString&, UINT) {
            messages << text;
            return int(IDOK);
        });
        app_ = std::make_unique<CQuorNoteApp>();
        ASSERT_EQ(app_->InitInstance({}), CQuorNoteApp::StartResult::Run);
        auto chooser = std::make_unique<PdfChooser>();
        // The menu dialog takes ownership on the next line; this plain pointer is how the tests
        // still reach the chooser, and it must not be used once the application is gone.
        chooser_ = chooser.get();
        app_->GetMenuDialog()->SetExportChooser(std::move(chooser));
        // Three pages.
        Frame().GetActiveDocument()->OnNewPage();
        Frame().GetActiveDocument()->OnNewPage();
    }
    void TearDown() override
    {
        // The hook's lambda refers to locals of the test body, which have ended by now, so it goes
        // first.
        print::SetPrintDialogForTests(nullptr);
        // Null when SetUp failed before making the application.
        if (app_) {
            DiscardChanges(*app_);
            app_->ExitInstance();
        }
        app_.reset();
        // The presenter captures this fixture. It stays until the application is destroyed, so
        // that boxes on the way out are still answered, and is removed before the fixture goes.
        SetMessageBoxPresenter({});
        AppFixture::TearDown();
    }

    fs::path Work() const { return root_ / "work"; }
    CMainFrame& Frame() const { return *app_->GetMainFrame(); }
    // Sent, not posted: the command has run to its end, dialogs included, when this returns, so
    // results can be checked at once.
    void Command(UINT id) const { app_->GetMenuDialog()->SendMessage(WM_COMMAND, id, 0); }
    // A mail sender in the install folder that writes down its arguments.
    void InstallMailSender() const
    {
        app_->m_strInstallFolder = Install();
        const fs::path program = Install() / "mailsend";
        // The script writes one argument to a line into a ".part" file and then renames it, so the
        // waiting reader never finds a half-written file.
        ASSERT_TRUE(writeFileAtomically(program,
            "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + Mailed().string() + ".part\"\nmv \"" + Mailed().string()
                + ".part\" \"" + Mailed().string() + "\"\n"));
        fs::permissions(program, fs::perms::owner_all);
    }
    fs::path Mailed() const { return root_ / "mailed"; }
    // The sender is a separate program, so its file is polled for up to 400 x 25 ms = 10 seconds.
    // "<missing>" makes a comparison fail with a readable cause.
    std::string MailedArguments() const
    {
        for (int i = 0; i < 400 && !fs::exists(Mailed()); ++i)
            QThread::msleep(25);
        std::string bytes;
        return readWholeFile(Mailed(), bytes, 4096) == FileRead::Read ? bytes : "<missing>";
    }

    std::unique_ptr<CQuorNoteApp> app_;
    PdfChooser* chooser_ = nullptr;
    QStringList messages;
};

TEST_F(PrintCommands, PrintRunsTheDialogAndPrintsTheFramesSheets)
{
    int asked = 0;
    // Stands in for the dialog: it turns the printer to a PDF file, and its result says whether
    // the user accepted.
    print::SetPrintDialogForTests([&](print::Printer& printer, print::PrintInfo&) {
        ++asked;
        printer.SetPdfFile(Qt(Work() / "printed.pdf"));
        return true;
    });
    Command(MenuId::Print);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(suitetest::PdfPageCount(Qt(Work() / "printed.pdf")), 3);
    EXPECT_EQ(Frame().m_bPdfMode, 0);

    // Three pages at two to a sheet need two sheets, the second half used.
    Frame().m_printSettings.columns = 2;
    Frame().m_printSettings.pagesPerSheet = 2;
    Command(MenuId::Print);
    EXPECT_EQ(suitetest::PdfPageCount(Qt(Work() / "printed.pdf")), 2) << "two pages to a sheet";

    // The file of the prints above would otherwise be mistaken for output of the cancelled one.
    fs::remove(Work() / "printed.pdf");
    print::SetPrintDialogForTests([&](print::Printer& printer, print::PrintInfo&) {
        // Set even though the dialog is cancelled, so a sheet printed by mistake would land where
        // the check looks.
        printer.SetPdfFile(Qt(Work() / "printed.pdf"));
        return false;
    });
    Command(MenuId::Print);
    EXPECT_FALSE(fs::exists(Work() / "printed.pdf")) << "cancelled";
    EXPECT_THAT(messages, IsEmpty());
}

TEST_F(PrintCommands, ThePreviewShowsTheSheets)
{
    // Stays -1 if no preview is found, which differs from a preview with no pages.
    int shown = -1;
    // The preview, found among the windows once it is up (another test's window may still be
    // the active one).
    QTimer look;
    // The command does not return while the preview is open, so the timer looks for it from inside
    // the preview's event loop and closes it with reject.
    QObject::connect(&look, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* preview = qobject_cast<QPrintPreviewDialog*>(window); preview && preview->isVisible()) {
                shown = preview->findChild<QPrintPreviewWidget*>()->pageCount();
                look.stop();
                preview->reject();
                return;
            }
    });
    look.start(10);
    Command(MenuId::PrintPreview);
    EXPECT_EQ(shown, 3);
    EXPECT_THAT(messages, IsEmpty());
}

TEST_F(PrintCommands, PdfWritesTheChosenFileAndSaysWhenItCannot)
{
    Command(MenuId::ExportPdf);
    EXPECT_EQ(chooser_->suggested, Qt(Documents() / "Project 1.pdf")) << "an untitled document";
    EXPECT_FALSE(fs::exists(Documents() / "Project 1.pdf")) << "cancelled";

    // Saving gives the document a path, which moves the suggested PDF from the documents folder to
    // the work folder.
    app_->Documents().SetFileDialog(std::make_unique<SavedAs>(Qt(Work() / "lesson.kbx")));
    app_->Documents().OnFileSave();
    ASSERT_TRUE(fs::exists(Work() / "lesson.kbx"));
    chooser_->answer = Qt(Work() / "lesson.pdf");
    Command(MenuId::ExportPdf);
    EXPECT_EQ(chooser_->suggested, Qt(Work() / "lesson.pdf")) << "beside the document, named after it";
    EXPECT_EQ(suitetest::PdfPageCount(Qt(Work() / "lesson.pdf")), 3);
    EXPECT_EQ(Frame().m_bPdfMode, 1);
    EXPECT_EQ(Frame().m_bBusyDialog, 0);
    EXPECT_THAT(messages, IsEmpty());

    // The "missing" folder is never made, so the write has to fail.
    chooser_->answer = Qt(Work() / "missing" / "lesson.pdf");
    Command(MenuId::ExportPdf);
    EXPECT_THAT(messages, ElementsAre(kNotWritten));
}

// The bounding box of what is not white over the sheet's area: how much of the sheet the framed page takes.
double FramedShare(const QImage& sheet)
{
    // Starts as a null rectangle, which a union ignores; an all-white sheet therefore gives a
    // share of 0. Greys of 240 and above count as paper.
    QRect dark;
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x)
            if (qGray(sheet.pixel(x, y)) < 240)
                dark |= QRect(x, y, 1, 1);
    // Dark pixels at (10, 10) and (89, 59) of a 100 x 100 sheet span 80 x 50, a share of 0.4. Only
    // the outer bounds matter, so a thin frame counts as its whole area.
    return double(dark.width()) * dark.height() / (double(sheet.width()) * sheet.height());
}

TEST_F(PrintCommands, PdfSheetsTakeTheirPagesOrientationAndThePageFillsThem)
{
    // Page 1 of the default 1024 x 768, page 2 upright, page 3 wide; each framed as it prints.
    Frame().GetActiveDocument()->lxDocument->GetCanvas(1)->SetFrame(600, 1000);
    // GetCanvas counts from 0, so index 2 is page 3, while the rendered PDF pages below count from
    // 1.
    Frame().GetActiveDocument()->lxDocument->GetCanvas(2)->SetFrame(1600, 600);
    chooser_->answer = Qt(Work() / "turned.pdf");
    Command(MenuId::ExportPdf);
    ASSERT_EQ(suitetest::PdfPageCount(Qt(Work() / "turned.pdf")), 3);
    const struct {
        int page;
        bool landscape;
        // The lowest share accepted, not the exact one. The 1600 x 600 page is much wider than it
        // is high and leaves more paper bare, so its floor is lowest.
        double share;
    } sheets[] = {{1, true, 0.55}, {2, false, 0.5}, {3, true, 0.35}};
    for (const auto& sheet : sheets) {
        SCOPED_TRACE(sheet.page);
        const QImage picture = suitetest::RenderPdfPage(Qt(Work() / "turned.pdf"), sheet.page);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.width() > picture.height(), sheet.landscape);
        EXPECT_GE(FramedShare(picture), sheet.share);
    }
    EXPECT_THAT(messages, IsEmpty());
}

// The floating panels make way for the print and file dialogs and come back on every way out:
// printed, cancelled, a PDF written, one cancelled and one that could not be written.
TEST_F(PrintCommands, TheFloatingPanelsComeBackAfterEachWayOutOfPrintAndPdf)
{
    CWnd* bar = app_->m_panels.floatingToolBar;
    ASSERT_TRUE(bar && bar->GetSafeHwnd());
    bar->ShowWindow(SW_SHOW);
    // One sighting of a visible tool bar turns hiddenMeanwhile false for good. The hook reads
    // printIt by reference, so each round of the loop decides its own outcome.
    bool hiddenMeanwhile = true, printIt = false;
    print::SetPrintDialogForTests([&](print::Printer& printer, print::PrintInfo&) {
        hiddenMeanwhile = hiddenMeanwhile && !bar->IsWindowVisible();
        printer.SetPdfFile(Qt(Work() / "printed.pdf"));
        return printIt;
    });
    struct Way {
        const char* name;
        UINT command;
        // Read only by the PDF commands, as print is only by the print command.
        std::optional<QString> answer;
        bool print;
    };
    const Way ways[] = {{"printed", MenuId::Print, std::nullopt, true},
        {"print cancelled", MenuId::Print, std::nullopt, false},
        {"PDF written", MenuId::ExportPdf, Qt(Work() / "lesson.pdf"), false},
        {"PDF cancelled", MenuId::ExportPdf, std::nullopt, false},
        {"PDF not written", MenuId::ExportPdf, Qt(Work() / "missing" / "lesson.pdf"), false}};
    for (const Way& way : ways) {
        printIt = way.print;
        chooser_->answer = way.answer;
        Command(way.command);
        EXPECT_TRUE(bar->IsWindowVisible()) << way.name;
    }
    EXPECT_TRUE(hiddenMeanwhile) << "the tool bar stayed over the print dialog";
    // The cancelled and failed exports that came later left the written file whole.
    EXPECT_EQ(suitetest::PdfPageCount(Qt(Work() / "lesson.pdf")), 3);
}

TEST_F(PrintCommands, MailAsPdfSendsThePdfOnlyOnceItIsWritten)
{
    // An install folder without the mail sender (the test image has the real one).
    app_->m_strInstallFolder = Install();
    // Without a sender the command stops before it writes a PDF.
    Command(MenuId::MailRecipientPdf);
    EXPECT_THAT(messages, ElementsAre("The mail program is not installed."));
    EXPECT_FALSE(fs::exists(Documents() / "Project 1.pdf"));

    InstallMailSender();
    // Later checks compare the whole list, so the earlier message must go.
    messages.clear();
    Command(MenuId::MailRecipientPdf);
    EXPECT_EQ(MailedArguments(), "-SendMail\n" + (Documents() / "Project 1.pdf").string() + "\n");
    EXPECT_EQ(suitetest::PdfPageCount(Qt(Documents() / "Project 1.pdf")), 3);
    EXPECT_EQ(Frame().m_bPdfMail, 1);

    // A PDF that cannot be written is not mailed.
    fs::remove(Mailed());
    fs::remove(Documents() / "Project 1.pdf");
    // A folder that is not empty, under the PDF's own name, keeps the file from being written.
    fs::create_directories(Documents() / "Project 1.pdf" / "in the way");
    Command(MenuId::MailRecipientPdf);
    EXPECT_THAT(messages, ElementsAre(kNotWritten));
    // A sender started by mistake would need a moment to leave its file, so the absence is checked
    // only after a wait.
    QThread::msleep(200);
    EXPECT_FALSE(fs::exists(Mailed()));
}

} // namespace
