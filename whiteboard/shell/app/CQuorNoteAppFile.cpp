// The document commands: New, Open, open by path, Save, Save As, save under the title, and
// the save question of a closing frame.
#include "canvas/document/LxDocument.h"
#include "platform/ui/MessageBox.h"
#include "support/strings/Langtable.h"
#include "support/strings/LocalText.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/DocumentFileDialog.h"
#include "whiteboard/shell/app/DocumentFileNames.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <unistd.h>

namespace {

// Opens, saves and closes documents, one frame for each. Opening makes the frame first, as
// m_pMainWnd, then loads into it and discards it if the load fails. Saving turns on m_strLockPath,
// the file a frame holds: SaveFrame writes there or asks for a name when it is empty, SaveFrameAs
// asks for one, and both finish in TakeSavedFile. For closing, SaveModified answers whether the
// frame may go, and OnFrameClosed takes it out of the list and picks the one to show next.
void askForAnotherName(CWnd* owner)
{
    MessageBox(owner, LocalText(u"Quor+_Warning", u"InputAnotherName", u"Please Input Another Name"),
        QStringLiteral("boardapp"), MB_OK);
}

// A missing file fails this test as well as a forbidden one, so SaveFrame also notices by it that
// a frame's file has gone.
bool readable(const QString& path)
{
    return ::access(QFile::encodeName(path).constData(), R_OK) == 0;
}

// Two spellings of one file compare equal.
QString sameFileKey(const QString& path)
{
    // The canonical path resolves links but is empty for a file that does not exist yet, so a new
    // name is compared by its absolute path.
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

bool hasPages(const CQuorNoteDoc* document)
{
    return document && document->lxDocument && document->lxDocument->count > 0;
}

} // namespace

QString CQuorNoteApp::DialogFolder(const CMainFrame* frame) const
{
    if (frame && !frame->m_strLockPath.isEmpty())
        return QFileInfo(frame->m_strLockPath).absolutePath();
    return QString::fromStdU16String(m_strDocumentsFolder.u16string());
}

void CQuorNoteApp::SetFileDialog(std::unique_ptr<DocumentFileDialog> dialog)
{
    m_pFileDialog = std::move(dialog);
}

// True means the user has already been told, so callers just return.
bool CQuorNoteApp::FrameLimitReached()
{
    if (!m_frames.IsFull())
        return false;
    MessageBox(m_pMainWnd, QStringLiteral("Too many windows are open. Please close one or more windows."),
        QStringLiteral("boardapp"), MB_OK);
    return true;
}

void CQuorNoteApp::AddRecentFile(const QString& path)
{
    m_recentFiles.Add(path);
    m_recentFiles.Write(m_profile);
}

// On success the frame is owned by m_otherFrames and is already m_pMainWnd, though still hidden
// and without its document. A caller that cannot fill it has to undo both through DiscardFrame. On
// failure it is detached from the services before the local pointer destroys it.
CMainFrame* CQuorNoteApp::CreateDocumentFrame()
{
    auto frame = std::make_unique<CMainFrame>(*this);
    m_pServices->AttachMainFrame(*this, *frame);
    if (!frame->CreateFrame()) {
        m_pServices->DetachMainFrame(*frame);
        return nullptr;
    }
    m_pMainWnd = frame.get();
    m_otherFrames.push_back(std::move(frame));
    return m_pMainWnd;
}

void CQuorNoteApp::ShowNewFrame(CMainFrame& frame)
{
    // With exactly two frames in the list the new one is shown maximized; from the third on it
    // keeps the size it has.
    frame.ShowWindow(m_frames.Frames().size() == 2 ? SW_SHOWMAXIMIZED : SW_SHOW);
    // Floating panels stay above the board, also where no window manager keeps them there.
    if (m_pMenuDialog)
        m_pMenuDialog->BringWindowToTop();
}

void CQuorNoteApp::DiscardFrame(CMainFrame& frame)
{
    // The frame leaves the list at once but is destroyed later, so code that runs in between no
    // longer finds it there. If it was m_pMainWnd, the last frame left takes over: discarding C
    // from A, B, C gives B.
    m_frames.Remove(&frame);
    frame.ShowWindow(SW_HIDE);
    if (m_pMainWnd == &frame)
        m_pMainWnd = m_frames.Frames().empty() ? nullptr : m_frames.Frames().back();
    // The frame may be running one of its own handlers: it goes once they have returned, or
    // with the program when that ends first.
    QTimer::singleShot(0, m_pFrameReaper.get(), [this, gone = &frame] {
        // Its views leave their pages before the document with the pages goes.
        gone->DestroyWindow();
        m_pServices->DetachMainFrame(*gone);
        // Erasing the owner deletes the frame, so this comes last; gone must not be used after it.
        std::erase_if(m_otherFrames, [gone](const auto& owned) { return owned.get() == gone; });
    });
}

void CQuorNoteApp::OnFileNew()
{
    if (FrameLimitReached())
        return;
    CMainFrame* frame = CreateDocumentFrame();
    if (!frame)
        return;
    ++m_nDocumentNumber;
    if (m_pMenuDialog)
        m_pMenuDialog->InitNewDocument();
    ShowNewFrame(*frame);
}

void CQuorNoteApp::OnFileNewFrame()
{
    if (CMainFrame* frame = CreateDocumentFrame()) {
        m_pServices->NewDocument();
        frame->m_strDefaultTitle = frame->GetWindowText();
        ShowNewFrame(*frame);
    }
}

void CQuorNoteApp::OnFileOpen()
{
    if (FrameLimitReached())
        return;
    if (m_pMainWnd && m_pMainWnd->IsDesktopMode())
        return;
    // A running vote ends first; the vote tool asks.
    if (m_pMenuDialog && !m_pMenuDialog->EndVoteFirst())
        return;
    const std::optional<QString> chosen
        = m_pFileDialog->ChooseFileToOpen(m_pMainWnd, DialogFolder(m_pMainWnd));
    if (!chosen)
        return;
    // Only the last extension counts, in any case: "lesson.KBX" passes, "lesson.kbx.bak" is
    // refused.
    if (QFileInfo(*chosen).suffix().compare(QLatin1String("kbx"), Qt::CaseInsensitive) != 0) {
        AfxMessageBox(QStringLiteral("File format error!!"));
        return;
    }
    if (!readable(*chosen))
        return;
    LoadIntoNewFrame(*chosen);
}

bool CQuorNoteApp::OpenByPath(const QString& path)
{
    if (FrameLimitReached())
        return false;
    if (!QFileInfo(path).isFile()) {
        MessageBox(m_pMainWnd, LocalText(u"Quor+_Warning", u"FilePathError", u"The file path is invalid."),
            QStringLiteral("boardapp"), MB_OK);
        // A path that is no longer a file also leaves the recent list, and the profile is written
        // only if an entry was really removed.
        if (m_recentFiles.Remove(path))
            m_recentFiles.Write(m_profile);
        return false;
    }
    if (!readable(path))
        return false;
    return LoadIntoNewFrame(path);
}

bool CQuorNoteApp::LoadIntoNewFrame(const QString& path)
{
    CMainFrame* frame = CreateDocumentFrame();
    if (!frame)
        return false;
    // The document reports why it did not open; a frame for it never shows.
    if (!m_pServices->OpenDocumentFile(path)) {
        DiscardFrame(*frame);
        return false;
    }
    // The path is recorded only after the load succeeded, so a file that did not open neither
    // enters the recent list nor counts as held by a frame.
    AddRecentFile(path);
    frame->SetDocumentPath(path);
    frame->m_strLockPath = path;
    frame->m_strDocumentFileName = QFileInfo(path).fileName();
    frame->m_bHasDocument = 1;
    frame->m_bBackupAllowed = 1;
    ShowNewFrame(*frame);
    CMainFrame::SendMenuStateRefresh();
    return true;
}

bool CQuorNoteApp::HeldByAnotherFrame(const CMainFrame& frame, const QString& path) const
{
    const QString key = sameFileKey(path);
    return std::any_of(m_frames.Frames().begin(), m_frames.Frames().end(), [&](const CMainFrame* other) {
        // Frames without a file are skipped, and so is the asking frame, which may save over its
        // own file.
        return other != &frame && !other->m_strLockPath.isEmpty() && sameFileKey(other->m_strLockPath) == key;
    });
}

bool CQuorNoteApp::MaySaveTo(CMainFrame& frame, const QString& path)
{
    // The folder of the new name must exist already; it is not created here. Both refusals show
    // the same request for another name.
    if (!HeldByAnotherFrame(frame, path) && QFileInfo(QFileInfo(path).absolutePath()).isDir())
        return true;
    askForAnotherName(&frame);
    return false;
}

// Call this only after a successful write: it clears the modified flag, and with that SaveModified
// stops asking. The frame's names are set before ShowFileTitle runs.
void CQuorNoteApp::TakeSavedFile(CMainFrame& frame, CQuorNoteDoc& document, const QString& path)
{
    frame.m_strDocumentPath = path;
    frame.m_strDocumentFileName = QFileInfo(path).fileName();
    frame.m_strLockPath = path;
    document.SetPathName(path);
    document.SetModifiedFlag(FALSE);
    AddRecentFile(path);
    frame.ShowFileTitle();
}

void CQuorNoteApp::OnFileSave()
{
    if (m_pMainWnd)
        SaveFrame(*m_pMainWnd);
}

void CQuorNoteApp::OnFileSaveAs()
{
    if (m_pMainWnd)
        SaveFrameAs(*m_pMainWnd);
}

bool CQuorNoteApp::SaveFrame(CMainFrame& frame)
{
    CQuorNoteDoc* document = frame.GetActiveDocument();
    if (!hasPages(document))
        return false;
    QString path = frame.m_strLockPath;
    QString name = frame.m_strDocumentFileName;
    if (!path.isEmpty()) {
        // The held file can no longer be read. Clearing m_strLockPath makes the next save ask for
        // a name instead of failing here again.
        if (!readable(path)) {
            askForAnotherName(&frame);
            frame.m_strLockPath.clear();
            return false;
        }
    } else {
        const std::optional<QString> chosen = m_pFileDialog->ChooseFileToSave(&frame, DialogFolder(&frame));
        if (!chosen)
            return false;
        // The extension is completed before MaySaveTo, so the check is made on the name that will
        // be written.
        path = WithKbxExtension(*chosen);
        name = QFileInfo(path).fileName();
        if (!MaySaveTo(frame, path))
            return false;
    }
    const QString userFolder = QString::fromStdU16String(m_strDocumentsFolder.u16string());
    const SaveResult result = document->SaveDocument(path, SaveBackupPath(userFolder, name));
    // Nothing was written, so the user may choose another place. Choosing the same file there
    // leads back to SaveFrame, and the two can alternate until a save works or the user cancels.
    if (result == SaveNotWritten)
        return SaveFrameAs(frame);
    // The document said why; its changes stay marked, so nothing is lost.
    if (result != Saved)
        return false;
    TakeSavedFile(frame, *document, path);
    return true;
}

bool CQuorNoteApp::SaveFrameAs(CMainFrame& frame)
{
    CQuorNoteDoc* document = frame.GetActiveDocument();
    if (!hasPages(document))
        return false;
    const std::optional<QString> chosen = m_pFileDialog->ChooseFileToSave(&frame, DialogFolder(&frame));
    if (!chosen)
        return false;
    const QString path = WithKbxExtension(*chosen);
    const QString name = QFileInfo(path).fileName();
    // Choosing the frame's own file under any spelling is a plain save.
    if (!frame.m_strLockPath.isEmpty() && sameFileKey(path) == sameFileKey(frame.m_strLockPath))
        return SaveFrame(frame);
    // Only an existing target is tested for access; for a new name MaySaveTo checks that the
    // folder exists.
    if (QFileInfo::exists(path) && ::access(QFile::encodeName(path).constData(), R_OK | W_OK) != 0) {
        AfxMessageBox(LocalText(u"Quor+_Warning", u"WritetoReadOnlyFileErrorMsg",
            u"Can't save file. Please save to another name."));
        return false;
    }
    if (!MaySaveTo(frame, path))
        return false;
    const QString userFolder = QString::fromStdU16String(m_strDocumentsFolder.u16string());
    // A failed save leaves the frame on its old file, with the changes still marked.
    if (document->SaveDocument(path, SaveBackupPath(userFolder, name)) != Saved)
        return false;
    TakeSavedFile(frame, *document, path);
    return true;
}

bool CQuorNoteApp::SaveUnderTitle()
{
    CMainFrame* frame = m_pMainWnd;
    CQuorNoteDoc* document = frame ? frame->GetActiveDocument() : nullptr;
    if (!document)
        return false;
    // The window title becomes the file name: "Board 2" is saved as "Board 2.kbx" in the documents
    // folder. m_strLockPath stays as it was, so a later SaveFrame does not take this file as the
    // one the frame holds.
    const QString name = frame->GetWindowText() + QStringLiteral(".kbx");
    const QString path = QString::fromStdU16String(m_strDocumentsFolder.u16string()) + u'/' + name;
    if (!document->OnSaveDocument(path))
        return false;
    frame->m_strDocumentPath = path;
    frame->m_strDocumentFileName = name;
    document->SetModifiedFlag(FALSE);
    return true;
}

// True lets the frame close. An unchanged document needs no question, and after Yes the result of
// the save decides, so a failed or cancelled save keeps the frame open.
bool CQuorNoteApp::SaveModified(CMainFrame& frame)
{
    CQuorNoteDoc* document = frame.GetActiveDocument();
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

void CQuorNoteApp::OnFrameClosed(CMainFrame& frame)
{
    const std::vector<CMainFrame*>& frames = m_frames.Frames();
    const auto at = std::find(frames.begin(), frames.end(), &frame);
    // A frame that was already discarded is no longer in the list, so a second call for it does
    // nothing.
    if (at == frames.end())
        return;
    if (frames.size() == 1) {
        OnMainFrameClosed();
        return;
    }
    // The index is taken before DiscardFrame, which removes the frame from the list that frames
    // refers to and makes the iterator invalid.
    const size_t index = size_t(at - frames.begin());
    DiscardFrame(frame);
    // The neighbour at the closed frame's place comes to the front, never the first frame.
    if (index > 0 && frames.size() >= 2) {
        // Closing C of A, B, C, D (index 2) brings D forward, which moved into its place; closing
        // D (index 3) is cut to 2 and brings C.
        CMainFrame* next = frames[std::min(index, frames.size() - 1)];
        if (next != frames.front()) {
            m_pMainWnd = next;
            next->BringWindowToTop();
        }
    }
}
