// The menu panel's print, PDF and mail-as-PDF commands of a started whiteboard, writing into a
// temporary folder: the print and PDF dialogs are answered as a user answers them, the file
// dialogs and message boxes from the test's script, and the sheets are read back from the PDF
// files.
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "platform/print/Printer.h"
#include "platform/testing/PdfPages.h"
#include "platform/ui/FileChooser.h"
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
#include "whiteboard/shell/menu/MenuCommandIds.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/print/CMyPreviewView.h"
#include "whiteboard/view/print/CQuorNotePrintDialog.h"

#include <QApplication>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <QVariant>
#include <gmock/gmock.h>

namespace fs = std::filesystem;

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

void Click(CDialog& dialog, UINT id)
{
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), WORD(BN_CLICKED)), 0);
}

QString Qt(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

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

// Answers each print or PDF dialog that shows as a user would: first the steps (a click on a
// control), then OK (Print) or Cancel. The file an OK asks for is the answer given, the
// suggested one remembered.
class SheetDialogAnswers {
public:
    SheetDialogAnswers()
    {
        QObject::connect(&look_, &QTimer::timeout, [this] { Look(); });
        look_.start(10);
        SetFileChooserPresenter([this](const FileChooserRequest& request) -> std::optional<QString> {
            suggested = request.initialFolder + u'/' + request.initialName;
            filters = request.filters;
            return file;
        });
    }
    ~SheetDialogAnswers() { SetFileChooserPresenter({}); }

    std::vector<UINT> clicks;
    UINT button = IDOK;
    std::optional<QString> file;
    QString suggested;
    QString filters;
    int shown = 0;

private:
    void Look()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = dynamic_cast<SheetDialog*>(CWnd::FromWidget(window));
            if (!dialog || !dialog->IsWindowVisible())
                continue;
            // A dialog is answered once; one still open after that is cancelled.
            if (window->property("answered").toBool()) {
                dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
                return;
            }
            window->setProperty("answered", true);
            ++shown;
            if (auto* print = dynamic_cast<CQuorNotePrintDialog*>(dialog)) {
                print->m_comboPrinter.SetCurSel(print->PdfEntry());
                print->OnPrinterChosen();
            }
            for (UINT id : clicks)
                dialog->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), WORD(BN_CLICKED)), 0);
            dialog->SendMessage(WM_COMMAND, button, 0);
            return;
        }
    }

    QTimer look_;
};

class PrintCommands : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        UseInstallImage(BOARDAPP_IMAGE_DIR);
        fs::create_directories(Work());
        SetMessageBoxPresenter([this](CWnd*, const QString& text, const QString&, UINT type) {
            messages << text;
            return int((type & 0xF) == MB_YESNO ? IDYES : IDOK);
        });
        app_ = std::make_unique<CQuorNoteApp>();
        ASSERT_EQ(app_->InitInstance({}), CQuorNoteApp::StartResult::Run);
        // Three pages.
        Frame().GetActiveDocument()->OnNewPage();
        Frame().GetActiveDocument()->OnNewPage();
    }
    void TearDown() override
    {
        print::SetPrintDialogForTests(nullptr);
        if (app_) {
            DiscardChanges(*app_);
            app_->ExitInstance();
        }
        app_.reset();
        SetMessageBoxPresenter({});
        AppFixture::TearDown();
    }

    fs::path Work() const { return root_ / "work"; }
    CMainFrame& Frame() const { return *app_->GetMainFrame(); }
    void Command(UINT id) const { app_->GetMenuDialog()->SendMessage(WM_COMMAND, id, 0); }
    // A mail sender in the install folder that writes down its arguments.
    void InstallMailSender() const
    {
        app_->m_strInstallFolder = Install();
        const fs::path program = Install() / "mailsend";
        ASSERT_TRUE(writeFileAtomically(program,
            "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + Mailed().string() + ".part\"\nmv \"" + Mailed().string()
                + ".part\" \"" + Mailed().string() + "\"\n"));
        fs::permissions(program, fs::perms::owner_all);
    }
    fs::path Mailed() const { return root_ / "mailed"; }
    std::string MailedArguments() const
    {
        for (int i = 0; i < 400 && !fs::exists(Mailed()); ++i)
            QThread::msleep(25);
        std::string bytes;
        return readWholeFile(Mailed(), bytes, 4096) == FileRead::Read ? bytes : "<missing>";
    }

    std::unique_ptr<CQuorNoteApp> app_;
    QStringList messages;
};

TEST_F(PrintCommands, PrintRunsTheOwnDialogAndPrintsTheRangeSeveralPagesToASheet)
{
    SheetDialogAnswers answers;
    answers.file = Qt(Work() / "printed.pdf");
    Command(MenuId::Print);
    EXPECT_EQ(answers.shown, 1);
    EXPECT_EQ(answers.filters, QStringLiteral("PDF file(*.pdf)|*.pdf||"));
    EXPECT_EQ(suitetest::PdfPageCount(Qt(Work() / "printed.pdf")), 3);
    EXPECT_EQ(Frame().m_printSettings.pdfMode, 0);

    answers.clicks = {SheetDialog::IDC_SELECTION};
    Frame().m_printSettings.columns = 2;
    Frame().m_printSettings.pagesPerSheet = 2;
    Frame().m_printSettings.rangeMode = 3;
    Frame().m_printSettings.selectionText = QStringLiteral("3,1");
    Command(MenuId::Print);
    EXPECT_EQ(suitetest::PdfPageCount(Qt(Work() / "printed.pdf")), 1) << "pages 3 and 1 on one sheet";

    fs::remove(Work() / "printed.pdf");
    answers.clicks.clear();
    answers.button = IDCANCEL;
    Command(MenuId::Print);
    EXPECT_FALSE(fs::exists(Work() / "printed.pdf")) << "cancelled";
    ASSERT_EQ(messages.size(), 1) << "only the question before the file was replaced";
    EXPECT_TRUE(messages.front().contains(QStringLiteral("printed.pdf"))) << messages.front().toStdString();
}

TEST_F(PrintCommands, ThePreviewShowsTheSheetsAndANewGridReopensItCountedAfresh)
{
    std::vector<int> shown;
    // The preview, found among the windows once it is up: first it shows three sheets, then
    // two across gives two, then it is closed.
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* preview = dynamic_cast<CMyPreviewView*>(CWnd::FromWidget(window));
            if (!preview || !preview->IsWindowVisible() || preview->Surface()->SheetCount() == 0
                || window->property("seen").toBool())
                continue;
            window->setProperty("seen", true);
            shown.push_back(preview->Surface()->SheetCount());
            EXPECT_TRUE(preview->m_btnPages.IsWindowEnabled()) << "more than one sheet";
            if (shown.size() == 1) {
                preview->m_comboColumns.SetCurSel(1);
                preview->SendMessage(
                    WM_COMMAND, MAKEWPARAM(WORD(CMyPreviewView::IDC_COLUMNS), WORD(CBN_SELCHANGE)), 0);
            } else {
                Click(*preview, CMyPreviewView::IDC_PAGES);
                EXPECT_EQ(preview->m_nPagesBitmap, 3013u) << "two sheets shown";
                Click(*preview, CMyPreviewView::IDC_CLOSE);
            }
            return;
        }
    });
    look.start(10);
    Command(MenuId::PrintPreview);
    EXPECT_EQ(shown, (std::vector<int>{3, 2}));
    EXPECT_EQ(Frame().m_printSettings.pagesPerSheet, 2);
    EXPECT_THAT(messages, IsEmpty());
}

TEST_F(PrintCommands, PdfWritesTheChosenFileAndSaysWhenItCannot)
{
    SheetDialogAnswers answers;
    Command(MenuId::ExportPdf);
    EXPECT_EQ(answers.suggested, Qt(Documents() / "Project 1.pdf")) << "an untitled document";
    EXPECT_FALSE(fs::exists(Documents() / "Project 1.pdf")) << "cancelled";

    app_->Documents().SetFileDialog(std::make_unique<SavedAs>(Qt(Work() / "lesson.kbx")));
    app_->Documents().OnFileSave();
    ASSERT_TRUE(fs::exists(Work() / "lesson.kbx"));
    answers.file = Qt(Work() / "lesson");
    Command(MenuId::ExportPdf);
    EXPECT_EQ(answers.suggested, Qt(Work() / "lesson.pdf")) << "beside the document, named after it";
    EXPECT_EQ(suitetest::PdfPageCount(Qt(Work() / "lesson.pdf")), 3);
    EXPECT_EQ(Frame().m_printSettings.pdfMode, 1);
    EXPECT_EQ(Frame().m_bBusyDialog, 0);
    EXPECT_THAT(messages, IsEmpty());

    answers.file = Qt(Work() / "missing" / "lesson.pdf");
    Command(MenuId::ExportPdf);
    EXPECT_THAT(messages, ElementsAre(QStringLiteral("The PDF file could not be written.")));
}

TEST_F(PrintCommands, LandscapeInThePdfDialogTurnsEverySheet)
{
    SheetDialogAnswers answers;
    answers.clicks = {SheetDialog::IDC_LANDSCAPE};
    answers.file = Qt(Work() / "turned.pdf");
    Command(MenuId::ExportPdf);
    ASSERT_EQ(suitetest::PdfPageCount(Qt(Work() / "turned.pdf")), 3);
    for (int sheet = 1; sheet <= 3; ++sheet) {
        const QImage picture = suitetest::RenderPdfPage(Qt(Work() / "turned.pdf"), sheet);
        ASSERT_FALSE(picture.isNull());
        EXPECT_GT(picture.width(), picture.height()) << "sheet " << sheet;
    }
    EXPECT_THAT(messages, IsEmpty());
}

// The floating panels make way for the print and PDF dialogs and come back on every way out:
// printed, cancelled, a PDF written, one cancelled and one that could not be written.
TEST_F(PrintCommands, TheFloatingPanelsComeBackAfterEachWayOutOfPrintAndPdf)
{
    CWnd* bar = app_->m_panels.floatingToolBar;
    ASSERT_TRUE(bar && bar->GetSafeHwnd());
    bar->ShowWindow(SW_SHOW);
    SheetDialogAnswers answers;
    bool hiddenMeanwhile = true;
    SetFileChooserPresenter([&](const FileChooserRequest&) {
        hiddenMeanwhile = hiddenMeanwhile && !bar->IsWindowVisible();
        return answers.file;
    });
    struct Way {
        const char* name;
        UINT command;
        UINT button;
        std::optional<QString> file;
    };
    const Way ways[] = {{"printed", MenuId::Print, IDOK, Qt(Work() / "printed.pdf")},
        {"print cancelled", MenuId::Print, IDCANCEL, std::nullopt},
        {"PDF written", MenuId::ExportPdf, IDOK, Qt(Work() / "lesson.pdf")},
        {"PDF cancelled", MenuId::ExportPdf, IDOK, std::nullopt},
        {"PDF not written", MenuId::ExportPdf, IDOK, Qt(Work() / "missing" / "lesson.pdf")}};
    for (const Way& way : ways) {
        answers.button = way.button;
        answers.file = way.file;
        Command(way.command);
        EXPECT_TRUE(bar->IsWindowVisible()) << way.name;
    }
    EXPECT_TRUE(hiddenMeanwhile) << "the tool bar stayed over the file dialog";
    EXPECT_EQ(suitetest::PdfPageCount(Qt(Work() / "printed.pdf")), 3);
    EXPECT_EQ(suitetest::PdfPageCount(Qt(Work() / "lesson.pdf")), 3);
}

TEST_F(PrintCommands, MailAsPdfSendsThePdfOnlyOnceItIsWritten)
{
    // An install folder without the mail sender (the test image has the real one).
    app_->m_strInstallFolder = Install();
    Command(MenuId::MailRecipientPdf);
    EXPECT_THAT(messages, ElementsAre("The mail program is not installed."));
    EXPECT_FALSE(fs::exists(Documents() / "Project 1.pdf"));

    InstallMailSender();
    messages.clear();
    SheetDialogAnswers answers;
    Command(MenuId::MailRecipientPdf);
    EXPECT_EQ(MailedArguments(), "-SendMail\n" + (Documents() / "Project 1.pdf").string() + "\n");
    EXPECT_EQ(suitetest::PdfPageCount(Qt(Documents() / "Project 1.pdf")), 3);
    EXPECT_EQ(Frame().m_printSettings.pdfAuto, 1);
    EXPECT_EQ(answers.shown, 0) << "exported without showing the dialog";

    // A PDF that cannot be written is not mailed: the dialog says so and shows itself.
    fs::remove(Mailed());
    fs::remove(Documents() / "Project 1.pdf");
    fs::create_directories(Documents() / "Project 1.pdf" / "in the way");
    answers.button = IDCANCEL;
    Command(MenuId::MailRecipientPdf);
    EXPECT_THAT(messages, ElementsAre(QStringLiteral("Please Input Another Name")));
    EXPECT_EQ(answers.shown, 1);
    QThread::msleep(200);
    EXPECT_FALSE(fs::exists(Mailed()));
}

} // namespace
