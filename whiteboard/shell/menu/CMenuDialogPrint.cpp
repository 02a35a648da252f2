// The File menu's print, print preview, PDF and mail-as-PDF commands over the current pane's
// board view.
#include "platform/ipc/ProgramStart.h"
#include "platform/ui/MessageBox.h"
#include "support/strings/Langtable.h"
#include "support/strings/LocalText.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/DocumentFileNames.h"
#include "whiteboard/shell/app/FloatingPanels.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/frame/PaneView.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/shell/menu/MenuCommandIds.h"
#include "whiteboard/view/print/CQuorNotePrintPDFDialog.h"
#include "whiteboard/view/view/CQuorNoteView.h"

#include <QFileInfo>

namespace {

QString printQtPath(const std::filesystem::path& path)
{
    return QString::fromStdU16String(path.u16string());
}

// The PDF's name for a document: its file name with the extension replaced, or the frame's
// title for a document never saved.
QString PdfName(const CMainFrame& frame)
{
    return MailPdfName(frame.m_file.FileName(), frame.GetWindowText());
}

// The floating panels stay out of the print and file dialogs' way, and come back on every way
// out: printed, cancelled, failed or without a page to print.
class PanelsHiddenForPrint {
public:
    explicit PanelsHiddenForPrint(CQuorNoteApp& app)
        : app_(app)
    {
        app_.Panels().HideFloatingPanels();
    }
    ~PanelsHiddenForPrint() { app_.Panels().RestoreFloatingPanels(); }
    PanelsHiddenForPrint(const PanelsHiddenForPrint&) = delete;
    PanelsHiddenForPrint& operator=(const PanelsHiddenForPrint&) = delete;

private:
    CQuorNoteApp& app_;
};

} // namespace

CQuorNoteView* CMenuDialog::PrintView()
{
    CMainFrame* frame = app_.GetMainFrame();
    IPaneView* pane = frame ? frame->GetCurrentPaneView() : nullptr;
    if (!pane || pane->GetPageIndex() < 0)
        return nullptr;
    return pane->GetBoardView();
}

std::optional<std::filesystem::path> CMenuDialog::MailSender(CWnd* owner)
{
    std::filesystem::path mailsend = app_.InstallFolder() / "mailsend";
    if (QFileInfo(printQtPath(mailsend)).isExecutable())
        return mailsend;
    MessageBox(owner, LocalText(u"CMenuDialog", u"MailSenderMissing", u"The mail program is not installed."),
        QStringLiteral("boardapp"), MB_OK | MB_ICONWARNING);
    return std::nullopt;
}

void CMenuDialog::OnFilePrint()
{
    CMainFrame* frame = app_.GetMainFrame();
    if (!frame || !EndVoteFirst())
        return;
    const PanelsHiddenForPrint hidden(app_);
    frame->m_printSettings.pdfMode = 0;
    if (CQuorNoteView* view = PrintView())
        view->OnFilePrint();
}

void CMenuDialog::OnFilePrintPreview()
{
    CQuorNoteView* view = PrintView();
    if (view && view->OnFilePrintPreview())
        return;
    MessageBox(app_.GetMainFrame(), LocalText(u"CMenuDialog", u"CommandFailed", u"Command failed."),
        QStringLiteral("boardapp"), MB_OK | MB_ICONWARNING);
}

std::optional<QString> CMenuDialog::RunPdfDialog(CQuorNoteView& view, const QString& suggested)
{
    CMainFrame* frame = app_.GetMainFrame();
    CQuorNotePrintPDFDialog dialog(frame->m_printSettings, view.PrintSource(), app_.InstallFolder());
    dialog.m_strSuggestedPath = suggested;
    // The frame is busy while the dialog is open, as with the other exports.
    frame->m_bBusyDialog = 1;
    OnUpdateState();
    const int result = dialog.RunModal(frame);
    frame->m_bBusyDialog = 0;
    OnUpdateState();
    if (result != int(IDOK) || dialog.m_strWrittenPath.isEmpty())
        return std::nullopt;
    return dialog.m_strWrittenPath;
}

void CMenuDialog::OnExportPdf()
{
    CMainFrame* frame = app_.GetMainFrame();
    if (!frame || !EndVoteFirst())
        return;
    frame->m_printSettings.pdfMode = 1;
    frame->m_printSettings.pdfAuto = 0;
    const PanelsHiddenForPrint hidden(app_);
    CQuorNoteView* view = PrintView();
    if (!view)
        return;
    const QString folder = frame->m_file.path.isEmpty() ? printQtPath(app_.DocumentsFolder())
                                                        : QFileInfo(frame->m_file.path).path();
    RunPdfDialog(*view, folder + u'/' + PdfName(*frame));
}

void CMenuDialog::OnMailRecipientPdf()
{
    CMainFrame* frame = app_.GetMainFrame();
    if (!frame || !EndVoteFirst())
        return;
    CQuorNoteView* view = PrintView();
    if (!view)
        return;
    const std::optional<std::filesystem::path> mailsend = MailSender(frame);
    if (!mailsend)
        return;
    PrintSettings& settings = frame->m_printSettings;
    settings.pdfAutoPath = printQtPath(app_.DocumentsFolder()) + u'/' + PdfName(*frame);
    settings.pdfMode = 1;
    settings.pdfAuto = 1;
    // Only a PDF that was written goes out; the dialog said why when it was not.
    const std::optional<QString> written = RunPdfDialog(*view, settings.pdfAutoPath);
    if (!written)
        return;
    StartProgram(*mailsend, {"-SendMail", written->toStdString()});
}
