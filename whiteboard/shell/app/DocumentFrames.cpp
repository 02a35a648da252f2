// The document frames: New, Open, open by path, Save, Save As, save under the title, the save
// question of a closing frame, the frame list and the recent files.
#include "whiteboard/shell/app/DocumentFrames.h"

#include "canvas/document/LxDocument.h"
#include "platform/ui/MessageBox.h"
#include "support/strings/Langtable.h"
#include "support/strings/LocalText.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/DocumentFileDialog.h"
#include "whiteboard/shell/app/DocumentFileNames.h"
#include "whiteboard/shell/app/DocumentShellServices.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <unistd.h>

namespace {

void askForAnotherName(CWnd* owner)
{
    MessageBox(owner, LocalText(u"Quor+_Warning", u"InputAnotherName", u"Please Input Another Name"),
        QStringLiteral("boardapp"), MB_OK);
}

// A permission test that a folder passes as well, which is why OpenByPath asks isFile before it
// comes here. encodeName turns the path into the bytes the file system uses, as access needs them.
bool readable(const QString& path)
{
    return ::access(QFile::encodeName(path).constData(), R_OK) == 0;
}

// Two spellings of one file compare equal.
QString sameFileKey(const QString& path)
{
    const QFileInfo info(path);
    // The canonical path follows links and dots but is empty for a file that does not exist yet,
    // such as a new save name; the absolute path is the key then.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// No document, no model and a model with no pages all answer false, so SaveFrame and SaveFrameAs
// stop before they open a dialog.
bool hasPages(const CQuorNoteDoc* document)
{
    return document && document->lxDocument && document->lxDocument->count > 0;
}

} // namespace

// The reaper is a bare QObject that serves as the context of DiscardFrame's timers: once it is
// gone, Qt drops the calls still waiting.
DocumentFrames::DocumentFrames(CQuorNoteApp& app, AppProfile& profile)
    : m_app(app)
    , m_profile(profile)
    , m_pFileDialog(std::make_unique<QtDocumentFileDialog>())
    , m_pFrameReaper(std::make_unique<QObject>())
{
}

// Defined here because the unique_ptr members need their types complete. Members go in reverse
// order of declaration: first the reaper, which cancels waiting removals, then the frames, and
// m_frames only after the frames that leave it.
DocumentFrames::~DocumentFrames() = default;

void DocumentFrames::ReadRecentFiles()
{
    m_recentFiles.Read(m_profile);
}

void DocumentFrames::ForgetFrame(const CMainFrame& frame)
{
    // The first frame belongs to the application and is not in m_otherFrames, so for that one
    // nothing is erased.
    std::erase_if(m_otherFrames, [&](const auto& owned) { return owned.get() == &frame; });
}

void DocumentFrames::DestroyFrames()
{
    m_otherFrames.clear();
}

QString DocumentFrames::DialogFolder(const CMainFrame* frame) const
{
    // Only a held path counts. After SaveUnderTitle the frame has a path but does not hold it, and
    // the dialogs still start in the documents folder.
    if (frame && frame->m_file.held)
        return QFileInfo(frame->m_file.path).absolutePath();
    return QString::fromStdU16String(m_app.m_strDocumentsFolder.u16string());
}

void DocumentFrames::SetFileDialog(std::unique_ptr<DocumentFileDialog> dialog)
{
    m_pFileDialog = std::move(dialog);
}

bool DocumentFrames::FrameLimitReached()
{
    if (!m_frames.IsFull())
        return false;
    MessageBox(m_app.GetMainFrame(),
        QStringLiteral("Too many windows are open. Please close one or more windows."),
        QStringLiteral("boardapp"), MB_OK);
    return true;
}

void DocumentFrames::AddRecentFile(const QString& path)
{
    m_recentFiles.Add(path);
    m_recentFiles.Write(m_profile);
}

CMainFrame* DocumentFrames::CreateDocumentFrame()
{
    auto frame = std::make_unique<CMainFrame>(m_app);
    // Attached before CreateFrame, so that the document and the view factory are in place when the
    // window is made. If that fails, the frame is detached before its local owner frees it, and
    // the main frame is still the old one.
    m_app.Services().AttachMainFrame(m_app, *frame);
    if (!frame->CreateFrame()) {
        m_app.Services().DetachMainFrame(*frame);
        return nullptr;
    }
    // The pointer stays good after the move: the vector owns the frame through a unique_ptr, so
    // its growth does not move the frame itself.
    CMainFrame* made = frame.get();
    m_app.SetMainFrame(made);
    m_otherFrames.push_back(std::move(frame));
    return made;
}

void DocumentFrames::ShowNewFrame(CMainFrame& frame)
{
    frame.ShowWindow(m_frames.Frames().size() == 2 ? SW_SHOWMAXIMIZED : SW_SHOW);
    // Floating panels stay above the board, also where no window manager keeps them there.
    if (m_app.GetMenuDialog())
        m_app.GetMenuDialog()->BringWindowToTop();
}

void DocumentFrames::DiscardFrame(CMainFrame& frame)
{
    // Leaving the list at once keeps the frame out of the limit, the search for held files and the
    // choice of the next main frame, although the object lives until the timer runs.
    m_frames.Remove(&frame);
    frame.ShowWindow(SW_HIDE);
    if (m_app.GetMainFrame() == &frame)
        m_app.SetMainFrame(m_frames.Frames().empty() ? nullptr : m_frames.Frames().back());
    // The frame may be running one of its own handlers: it goes once they have returned, or
    // with the program when that ends first.
    QTimer::singleShot(0, m_pFrameReaper.get(), [this, gone = &frame] {
        // Its views leave their pages before the document with the pages goes.
        gone->DestroyWindow();
        // The document goes with the detaching, then the frame. For the application's own first
        // frame the erase finds nothing and the object stays.
        m_app.Services().DetachMainFrame(*gone);
        std::erase_if(m_otherFrames, [gone](const auto& owned) { return owned.get() == gone; });
    });
}

void DocumentFrames::OnFileNew()
{
    if (FrameLimitReached())
        return;
    CMainFrame* frame = CreateDocumentFrame();
    if (!frame)
        return;
    // Raised only once the frame exists, so a New that was refused or failed uses up no number.
    ++m_nDocumentNumber;
    if (m_app.GetMenuDialog())
        m_app.GetMenuDialog()->InitNewDocument();
    ShowNewFrame(*frame);
}

void DocumentFrames::OnFileNewFrame()
{
    if (CMainFrame* frame = CreateDocumentFrame()) {
        // NewDocument fills the document of the main window, which this frame has just become. The
        // default title is read from the window afterwards.
        m_app.Services().NewDocument();
        frame->m_strDefaultTitle = frame->GetWindowText();
        ShowNewFrame(*frame);
    }
}

void DocumentFrames::OnFileOpen()
{
    if (FrameLimitReached())
        return;
    if (m_app.GetMainFrame() && m_app.GetMainFrame()->IsDesktopMode())
        return;
    // A running vote ends first; the vote tool asks.
    if (m_app.GetMenuDialog() && !m_app.GetMenuDialog()->EndVoteFirst())
        return;
    const std::optional<QString> chosen
        = m_pFileDialog->ChooseFileToOpen(m_app.GetMainFrame(), DialogFolder(m_app.GetMainFrame()));
    if (!chosen)
        return;
    // The suffix is what follows the last dot: a.b.KBX passes, and a name typed without an
    // extension is turned away.
    if (QFileInfo(*chosen).suffix().compare(QLatin1String("kbx"), Qt::CaseInsensitive) != 0) {
        AfxMessageBox(QStringLiteral("File format error!!"));
        return;
    }
    if (!readable(*chosen))
        return;
    LoadIntoNewFrame(*chosen);
}

bool DocumentFrames::OpenByPath(const QString& path)
{
    if (FrameLimitReached())
        return false;
    if (!QFileInfo(path).isFile()) {
        MessageBox(m_app.GetMainFrame(),
            LocalText(u"Quor+_Warning", u"FilePathError", u"The file path is invalid."),
            QStringLiteral("boardapp"), MB_OK);
        // The profile is written only when the path really was among the recent files.
        if (m_recentFiles.Remove(path))
            m_recentFiles.Write(m_profile);
        return false;
    }
    if (!readable(path))
        return false;
    return LoadIntoNewFrame(path);
}

bool DocumentFrames::LoadIntoNewFrame(const QString& path)
{
    // The frame has to come first, because OpenDocumentFile loads into the main window's document.
    // When loading fails, DiscardFrame makes the last frame left in the list the main one.
    CMainFrame* frame = CreateDocumentFrame();
    if (!frame)
        return false;
    // The document reports why it did not open; a frame for it never shows.
    if (!m_app.Services().OpenDocumentFile(path)) {
        DiscardFrame(*frame);
        return false;
    }
    AddRecentFile(path);
    frame->SetDocumentFile(path);
    frame->m_bHasDocument = 1;
    frame->m_bBackupAllowed = 1;
    ShowNewFrame(*frame);
    CMainFrame::SendMenuStateRefresh();
    return true;
}

bool DocumentFrames::HeldByAnotherFrame(const CMainFrame& frame, const QString& path) const
{
    const QString key = sameFileKey(path);
    return std::any_of(m_frames.Frames().begin(), m_frames.Frames().end(), [&](const CMainFrame* other) {
        // The frame itself is left out, so saving over its own file is no clash; a path another
        // frame only remembers without holding is none either.
        return other != &frame && other->m_file.held && sameFileKey(other->m_file.path) == key;
    });
}

bool DocumentFrames::MaySaveTo(CMainFrame& frame, const QString& path)
{
    // The folder is tested and not the file, since a new name has no file yet.
    if (!HeldByAnotherFrame(frame, path) && QFileInfo(QFileInfo(path).absolutePath()).isDir())
        return true;
    askForAnotherName(&frame);
    return false;
}

void DocumentFrames::TakeSavedFile(CMainFrame& frame, CQuorNoteDoc& document, const QString& path)
{
    // Both callers come here only after SaveDocument returned Saved. If the modified flag were
    // cleared earlier, SaveModified would let the frame close with changes that are not on disk.
    frame.m_file = DocumentFile::Held(path);
    document.SetPathName(path);
    document.SetModifiedFlag(FALSE);
    AddRecentFile(path);
    frame.ShowFileTitle();
}

void DocumentFrames::OnFileSave()
{
    if (m_app.GetMainFrame())
        SaveFrame(*m_app.GetMainFrame());
}

void DocumentFrames::OnFileSaveAs()
{
    if (m_app.GetMainFrame())
        SaveFrameAs(*m_app.GetMainFrame());
}

bool DocumentFrames::SaveFrame(CMainFrame& frame)
{
    CQuorNoteDoc* document = frame.GetActiveDocument();
    if (!hasPages(document))
        return false;
    QString path = frame.m_file.HeldPath();
    QString name = frame.m_file.FileName();
    if (!path.isEmpty()) {
        if (!readable(path)) {
            askForAnotherName(&frame);
            // Once the file is let go, DialogFolder falls back to the documents folder and other
            // frames may save to that path.
            frame.m_file.held = false;
            return false;
        }
    } else {
        const std::optional<QString> chosen = m_pFileDialog->ChooseFileToSave(&frame, DialogFolder(&frame));
        if (!chosen)
            return false;
        path = WithKbxExtension(*chosen);
        name = QFileInfo(path).fileName();
        if (!MaySaveTo(frame, path))
            return false;
    }
    const QString userFolder = QString::fromStdU16String(m_app.m_strDocumentsFolder.u16string());
    // A file that could not be written leads to Save As, and choosing the same held file there
    // leads back here. Each round passes through a file dialog, so cancelling ends it.
    const SaveResult result = document->SaveDocument(path, SaveBackupPath(userFolder, name));
    if (result == SaveNotWritten)
        return SaveFrameAs(frame);
    // The document said why; its changes stay marked, so nothing is lost.
    if (result != Saved)
        return false;
    TakeSavedFile(frame, *document, path);
    return true;
}

bool DocumentFrames::SaveFrameAs(CMainFrame& frame)
{
    CQuorNoteDoc* document = frame.GetActiveDocument();
    if (!hasPages(document))
        return false;
    const std::optional<QString> chosen = m_pFileDialog->ChooseFileToSave(&frame, DialogFolder(&frame));
    if (!chosen)
        return false;
    const QString path = WithKbxExtension(*chosen);
    const QString name = QFileInfo(path).fileName();
    // Choosing the frame's own file, however it is spelled, is a plain Save.
    if (frame.m_file.held && sameFileKey(path) == sameFileKey(frame.m_file.path))
        return SaveFrame(frame);
    // An existing file must be readable and writable. A name not in use yet skips this test and
    // needs only its folder, which MaySaveTo checks.
    if (QFileInfo::exists(path) && ::access(QFile::encodeName(path).constData(), R_OK | W_OK) != 0) {
        AfxMessageBox(LocalText(u"Quor+_Warning", u"WritetoReadOnlyFileErrorMsg",
            u"Can't save file. Please save to another name."));
        return false;
    }
    if (!MaySaveTo(frame, path))
        return false;
    const QString userFolder = QString::fromStdU16String(m_app.m_strDocumentsFolder.u16string());
    // A failed save leaves the frame on its old file, with the changes still marked.
    if (document->SaveDocument(path, SaveBackupPath(userFolder, name)) != Saved)
        return false;
    TakeSavedFile(frame, *document, path);
    return true;
}

bool DocumentFrames::SaveUnderTitle()
{
    CMainFrame* frame = m_app.GetMainFrame();
    CQuorNoteDoc* document = frame ? frame->GetActiveDocument() : nullptr;
    if (!document)
        return false;
    const QString name = frame->GetWindowText() + QStringLiteral(".kbx");
    const QString path = QString::fromStdU16String(m_app.m_strDocumentsFolder.u16string()) + u'/' + name;
    if (!document->OnSaveDocument(path))
        return false;
    // The path is recorded but not held, so DialogFolder and HeldByAnotherFrame take no notice of
    // it.
    frame->m_file = DocumentFile{path, false};
    document->SetModifiedFlag(FALSE);
    return true;
}

bool DocumentFrames::SaveModified(CMainFrame& frame)
{
    CQuorNoteDoc* document = frame.GetActiveDocument();
    // Without a document or without changes the frame may close and no question is shown.
    if (!document || !document->IsModified())
        return true;
    const QString question = QStringLiteral("Save changes to %1?").arg(frame.GetWindowText());
    // The question shows above the always-on-top panels.
    const int answer = document->DoModalWithTopmostPanelsLowered([&] {
        return MessageBox(&frame, question, QStringLiteral("boardapp"), MB_YESNOCANCEL | MB_ICONWARNING);
    });
    switch (answer) {
    case IDYES:
        return SaveFrame(frame);
    case IDNO:
        return true;
    default:
        return false;
    }
}

void DocumentFrames::OnFrameClosed(CMainFrame& frame)
{
    const std::vector<CMainFrame*>& frames = m_frames.Frames();
    const auto at = std::find(frames.begin(), frames.end(), &frame);
    if (at == frames.end())
        return;
    if (frames.size() == 1) {
        m_app.OnMainFrameClosed();
        return;
    }
    // The index is taken before DiscardFrame, because frames refers to the live list: the removal
    // shortens it and the iterator is no longer good.
    const size_t index = size_t(at - frames.begin());
    DiscardFrame(frame);
    // The neighbour at the closed frame's place comes to the front, never the first frame.
    if (index > 0 && frames.size() >= 2) {
        // With frames A, B, C, D, closing C (index 2) leaves three and min(2, 2) picks D; closing
        // D (index 3) gives min(3, 2) and picks C.
        CMainFrame* next = frames[std::min(index, frames.size() - 1)];
        if (next != frames.front()) {
            m_app.SetMainFrame(next);
            next->BringWindowToTop();
        }
    }
}
