// The File menu's document, mail and export commands, and the new document's title and page.
#include "canvas/document/LxDocument.h"
#include "platform/ipc/ProgramStart.h"
#include "platform/ui/MessageBox.h"
#include "support/strings/Langtable.h"
#include "support/strings/LocalText.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/DocumentFrames.h"
#include "whiteboard/shell/app/DocumentShellServices.h"
#include "whiteboard/shell/app/PageBrowserPanel.h"
#include "whiteboard/shell/common/UserFolders.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/frame/PaneView.h"
#include "whiteboard/shell/menu/CImportFileDialog.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/shell/menu/ExportChooser.h"
#include "whiteboard/shell/menu/MenuCommandIds.h"
#include "whiteboard/shell/menu/MenuPanelBoard.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"

#include <QFile>
#include <QFileInfo>

namespace {

QString qtPath(const std::filesystem::path& path)
{
    return QString::fromStdU16String(path.u16string());
}

} // namespace

// Each handler captures this panel, so it may run only while the panel exists. Save and SaveAs
// test EndVoteFirst here; the commands with their own method test it inside, after their checks on
// the frame.
void CMenuDialog::AddFileHandlers()
{
    using namespace MenuId;
    AddCommandHandler(New, [this] { OnFileNew(); });
    AddCommandHandler(Open, [this] { app_.Documents().OnFileOpen(); });
    AddCommandHandler(Close, [this] { OnFileClose(); });
    AddCommandHandler(Save, [this] {
        if (EndVoteFirst())
            app_.Documents().OnFileSave();
    });
    AddCommandHandler(SaveAs, [this] {
        if (EndVoteFirst())
            app_.Documents().OnFileSaveAs();
    });
    AddCommandHandler(MailRecipient, [this] { OnMailRecipient(); });
    AddCommandHandler(Import, [this] { OnFileImport(); });
    AddCommandHandler(ExportImage, [this] { OnExportImage(); });
    AddCommandHandler(ExportWebPage, [this] { OnExportWebPage(); });
    AddCommandHandler(Print, [this] { OnFilePrint(); });
    AddCommandHandler(PrintPreview, [this] { OnFilePrintPreview(); });
    AddCommandHandler(ExportPdf, [this] { OnExportPdf(); });
    AddCommandHandler(MailRecipientPdf, [this] { OnMailRecipientPdf(); });
}

void CMenuDialog::SetExportChooser(std::unique_ptr<ExportChooser> chooser)
{
    m_pExportChooser = std::move(chooser);
}

// False means the vote was not ended and the calling command must stop without touching the
// document. Callers test it last among their cheap checks, so that a command that cannot run
// anyway does not end a vote.
bool CMenuDialog::EndVoteFirst()
{
    return m_pBoard->EndVoteBeforeOpening();
}

void CMenuDialog::OnFileNew()
{
    // A missing frame does not stop the command: a new document can be started without one. Only a
    // frame in desktop mode refuses it.
    const CMainFrame* frame = app_.GetMainFrame();
    if (frame && frame->IsDesktopMode())
        return;
    if (EndVoteFirst())
        app_.Documents().OnFileNew();
}

void CMenuDialog::OnFileClose()
{
    CMainFrame* frame = app_.GetMainFrame();
    if (!frame || frame->IsDesktopMode() || !EndVoteFirst())
        return;
    // SendMessage returns after the frame has handled the close, so the frame pointer must not be
    // used past this line.
    frame->SendMessage(WM_CLOSE);
}

void CMenuDialog::InitNewDocument()
{
    CMainFrame* frame = app_.GetMainFrame();
    if (!frame)
        return;
    // The caption and the running number make the title: with "Project" and number 3 it reads
    // "Project 3". The frame keeps it as its default title as well as showing it.
    m_strText = LocalText(u"CMenuDialog", u"Project", u"Project");
    frame->m_strDefaultTitle = QStringLiteral("%1 %2").arg(m_strText).arg(app_.Documents().m_nDocumentNumber);
    frame->SetWindowText(frame->m_strDefaultTitle);
    app_.Services().NewDocument();
    frame->m_bHasDocument = 1;
    frame->m_bBackupAllowed = 1;
}

void CMenuDialog::OnMailRecipient()
{
    CMainFrame* frame = app_.GetMainFrame();
    if (!frame || !EndVoteFirst())
        return;
    // The mail program is looked up before anything is saved or copied, so without one the
    // document and the user folder stay as they are.
    const std::optional<std::filesystem::path> mailsend = MailSender(frame);
    if (!mailsend)
        return;
    const QString userFolder = qtPath(app_.DocumentsFolder());
    QString sent;
    // A path containing "OLK" is handled like an empty one: the document is saved under its title
    // instead of over that path.
    if (!frame->m_file.path.isEmpty() && !frame->m_file.path.contains(QLatin1String("OLK"))) {
        // Only a document that is on disk as it is now goes out.
        if (!app_.Documents().SaveFrame(*frame))
            return;
        const QString document = frame->m_file.path;
        sent = userFolder + u'/' + QFileInfo(document).fileName();
        // A document already in the user folder is itself the file to send; without this test the
        // remove would delete it. Otherwise the old copy has to go first, because QFile::copy does
        // not overwrite an existing file.
        if (QFileInfo(sent) != QFileInfo(document)) {
            QFile::remove(sent);
            QFile::copy(document, sent);
        }
    } else {
        if (!app_.Documents().SaveUnderTitle())
            return;
        // The save was only for the mail, so the document is marked as modified again and still
        // counts as unsaved. The saved path is read before the frame's file record is emptied.
        if (CQuorNoteDoc* document = frame->GetActiveDocument())
            document->SetModifiedFlag(TRUE);
        sent = frame->m_file.path;
        // The document stays untitled; the copy in the user folder is the mail's.
        frame->m_file = {};
    }
    StartProgram(*mailsend, {"-SendMail", sent.toStdString()});
}

// Returns null unless a page is on view and the document has its lxDocument, so callers may
// dereference that member without a test of their own. pageIndex is written only on success.
CQuorNoteDoc* CMenuDialog::ExportDocument(int& pageIndex)
{
    CMainFrame* frame = app_.GetMainFrame();
    IPaneView* view = frame ? frame->GetCurrentPaneView() : nullptr;
    CQuorNoteDoc* document = frame ? frame->GetActiveDocument() : nullptr;
    if (!view || view->GetPageIndex() < 0 || !document || !document->lxDocument)
        return nullptr;
    pageIndex = view->GetPageIndex();
    return document;
}

// Callers make sure beforehand that there is a main frame, and the chooser must have been set
// through SetExportChooser, as both are dereferenced here. The return type is deduced from the
// callback, so this definition has to stand above its callers.
template <typename Choose> auto CMenuDialog::RunExportDialog(Choose choose)
{
    CMainFrame* frame = app_.GetMainFrame();
    SetDialogBusy(*frame, true);
    auto choice = choose(*m_pExportChooser, frame);
    SetDialogBusy(*frame, false);
    return choice;
}

void CMenuDialog::OnFileImport()
{
    CMainFrame* frame = app_.GetMainFrame();
    if (!frame || !EndVoteFirst())
        return;
    SetDialogBusy(*frame, true);
    {
        // The inner block destroys the import dialog before the busy mark is taken off and the
        // thumbnails are redrawn.
        CImportFileDialog dialog(app_);
        dialog.DoModal(frame);
    }
    SetDialogBusy(*frame, false);
    app_.PageBrowser().RefreshThumbnails();
}

void CMenuDialog::OnExportImage()
{
    int pageIndex = 0;
    if (!app_.GetMainFrame() || !EndVoteFirst() || !ExportDocument(pageIndex))
        return;
    const auto choice = RunExportDialog(
        [](ExportChooser& chooser, CWnd* owner) { return chooser.ChooseImageExport(owner); });
    // The page or document may have changed while the dialog was open, so both are fetched anew,
    // and pageIndex now names the page shown after the choice.
    CQuorNoteDoc* document = ExportDocument(pageIndex);
    if (!choice || !document)
        return;
    m_exporter.ExportImages(*document->lxDocument, pageIndex, *choice);
}

void CMenuDialog::OnExportWebPage()
{
    int pageIndex = 0;
    if (!app_.GetMainFrame() || !EndVoteFirst())
        return;
    const CQuorNoteDoc* shown = ExportDocument(pageIndex);
    // With no page to export the count is -1 and the chooser still opens, unlike for images; the
    // export then depends on the lookup after the dialog. A document of 12 pages passes 12.
    const int pageCount = shown ? shown->lxDocument->count : -1;
    const auto choice = RunExportDialog([pageCount](ExportChooser& chooser, CWnd* owner) {
        return chooser.ChooseWebExport(owner, pageCount);
    });
    CQuorNoteDoc* document = ExportDocument(pageIndex);
    if (!choice || !document)
        return;
    m_exporter.ExportWebPage(
        *document->lxDocument, pageIndex, *choice, qtPath(app_.InstallFolder()), qtPath(MyDocumentsFolder()));
}
