// Closing a main frame, with the save question, and the backup copy of its document.
#include "platform/base/AtomicFile.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/DocumentFileNames.h"
#include "whiteboard/shell/app/DocumentFrames.h"
#include "whiteboard/shell/app/FloatingPanels.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"

#include <QDir>
#include <QFileInfo>
#include <unistd.h>

void CMainFrame::OnClose()
{
    // The exit asks: the save question decides, and the exit destroys the frame itself.
    if (m_bClosingFromExit) {
        m_bAgreedToClose = QueryClose();
        return;
    }
    if (AnotherFrameIsClosing())
        return;
    if (m_bCloseQuery) {
        m_bCloseQuery = 0;
        m_bCloseAnswer = 1;
        return;
    }
    if (m_bCloseGrayed)
        return;
    SendMessage(WM_COMMAND, ID_CLOSE_FRAME, 0);
}

bool CMainFrame::MayChange()
{
    m_bCloseAnswer = 0;
    m_bCloseQuery = 1;
    SendMessage(WM_CLOSE);
    m_bCloseQuery = 0;
    return m_bCloseAnswer != 0;
}

bool CMainFrame::AnotherFrameIsClosing() const
{
    const std::vector<CMainFrame*>& frames = app_.Frames().Frames();
    for (size_t i = 1; i < frames.size(); ++i)
        if (frames[i] != this && frames[i]->m_bClosing)
            return true;
    return false;
}

std::vector<CMainFrame*> CMainFrame::HideOtherFrames()
{
    std::vector<CMainFrame*> hidden;
    const std::vector<CMainFrame*>& frames = app_.Frames().Frames();
    for (size_t i = 1; i < frames.size(); ++i) {
        if (frames[i] == this || !frames[i]->IsWindowVisible())
            continue;
        frames[i]->ShowWindow(SW_HIDE);
        hidden.push_back(frames[i]);
    }
    return hidden;
}

void CMainFrame::OnCloseFrame()
{
    // The desktop layer cannot be closed; normal mode comes first.
    if (m_bDesktopMode || app_.Exiting())
        return;
    m_bClosing = 1;
    const std::vector<CMainFrame*> hidden = HideOtherFrames();
    app_.Panels().HidePanelsExceptMenu();
    // With no document there is nothing the frame could close.
    const bool mayClose = m_pActiveDocument && app_.Documents().SaveModified(*this);
    for (CMainFrame* frame : hidden)
        frame->ShowWindow(SW_SHOW);
    app_.Panels().RestoreFloatingPanels();
    if (!mayClose) {
        m_bClosing = 0;
        BringWindowToTop();
        return;
    }
    // The last frame's close ends the program, whose exit must not ask again.
    m_bCloseAgreed = 1;
    app_.Documents().OnFrameClosed(*this);
    SendMenuStateRefresh();
}

int CMainFrame::QueryClose()
{
    if (m_bCloseAgreed)
        return 1;
    if (m_bDesktopMode)
        return 0;
    if (!GetCurrentPaneView() || !m_pActiveDocument)
        return 1;
    return app_.Documents().SaveModified(*this) ? 1 : 0;
}

void CMainFrame::OnBackupDocument()
{
    if (app_.StartupComplete() && IsWindowEnabled())
        WriteBackupCopy();
}

bool CMainFrame::WriteBackupCopy()
{
    if (!m_pActiveDocument || !m_pActiveDocument->IsModified() || !m_bBackupAllowed)
        return false;
    // A copy of the same changes is not written again.
    const uint32_t changes = m_pActiveDocument->ChangeCount();
    if (m_backedUpChanges == changes)
        return false;
    const QString folder = QString::fromStdU16String((app_.DocumentsFolder() / "BackUpFile").u16string());
    if (!QDir().mkpath(folder))
        return false;
    const QString lockName = QFileInfo(m_file.HeldPath()).fileName();
    const QString name = lockName.isEmpty() ? m_strDefaultTitle : lockName;
    const auto path = BackupCopyPath(folder, name, [](const QString& candidate) {
        const QByteArray file = candidate.toLocal8Bit();
        return !QFileInfo::exists(candidate) || ::access(file.constData(), R_OK | W_OK) == 0;
    });
    if (!path || m_pActiveDocument->SaveCopy(*path) != Saved)
        return false;
    m_backedUpChanges = changes;
    return true;
}
