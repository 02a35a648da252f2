#pragma once
// The main frames that hold the open documents, one document each, and the document file
// commands on them: New, New Frame, Open, open by path, Save, Save As, the save under the
// window title before an untitled document is mailed, the save question of a closing frame, and
// the four recent files. Each command acts on the main window, the frame made or opened last;
// at most 50 frames are open. The application owns it; the first frame is the application's.

#include "whiteboard/shell/app/RecentFileList.h"
#include "whiteboard/shell/frame/MainFrameList.h"

#include <QString>
#include <array>
#include <memory>
#include <vector>

class AppProfile;
class CMainFrame;
class CQuorNoteApp;
class CQuorNoteDoc;
class DocumentFileDialog;
class QObject;

class DocumentFrames {
public:
    DocumentFrames(CQuorNoteApp& app, AppProfile& profile);
    ~DocumentFrames();
    DocumentFrames(const DocumentFrames&) = delete;
    DocumentFrames& operator=(const DocumentFrames&) = delete;

    // The open main frames; it outlives every frame, which leaves it when destroyed.
    MainFrameList& Frames() { return m_frames; }

    void OnFileNew();
    // Command 57613: a frame with a new document, beyond the limit and the count.
    void OnFileNewFrame();
    void OnFileOpen();
    // Into a new frame; false when the file did not open.
    bool OpenByPath(const QString& path);
    void OnFileSave();
    void OnFileSaveAs();
    // An untitled document saved under its window title in the user folder; false when the
    // file was not written.
    bool SaveUnderTitle();
    std::array<QString, 4> GetRecentFiles() const { return m_recentFiles.Entries(); }
    // Save and Save As of one frame; true once the document is on disk.
    bool SaveFrame(CMainFrame& frame);
    bool SaveFrameAs(CMainFrame& frame);
    // The save question of a closing frame: true when it may close (saved, or the changes
    // discarded), false to keep it open. A save that fails keeps it open.
    bool SaveModified(CMainFrame& frame);
    // A frame's close went through: it leaves the frame list and goes; the last one ends the
    // program.
    void OnFrameClosed(CMainFrame& frame);
    void SetFileDialog(std::unique_ptr<DocumentFileDialog> dialog);

    // The recent files from the profile, at start; a document opened or saved goes first.
    void ReadRecentFiles();
    void AddRecentFile(const QString& path);
    // Raised by each New; the default title's number.
    int m_nDocumentNumber = 1;

    // The exit took a frame down: the frame goes with its record here.
    void ForgetFrame(const CMainFrame& frame);
    // The frames New and Open made go, before the live image their camera pictures observe.
    void DestroyFrames();

private:
    // A new frame with its document, made the main window; null when it could not be made.
    CMainFrame* CreateDocumentFrame();
    bool LoadIntoNewFrame(const QString& path);
    void DiscardFrame(CMainFrame& frame);
    // Maximised when it is the second frame; the menu panel above it.
    void ShowNewFrame(CMainFrame& frame);
    bool HeldByAnotherFrame(const CMainFrame& frame, const QString& path) const;
    // False, and the user told, when another frame holds path or its folder is missing.
    bool MaySaveTo(CMainFrame& frame, const QString& path);
    // The frame's document lives in path from now on.
    void TakeSavedFile(CMainFrame& frame, CQuorNoteDoc& document, const QString& path);
    bool FrameLimitReached();
    // The document's folder, or the user folder for a document never saved.
    QString DialogFolder(const CMainFrame* frame) const;

    CQuorNoteApp& m_app;
    AppProfile& m_profile;
    MainFrameList m_frames;
    RecentFileList m_recentFiles;
    std::unique_ptr<DocumentFileDialog> m_pFileDialog;
    // The frames New and Open made after the first.
    std::vector<std::unique_ptr<CMainFrame>> m_otherFrames;
    // Closed frames go through it once their handlers have returned; it goes with the program.
    std::unique_ptr<QObject> m_pFrameReaper;
};
