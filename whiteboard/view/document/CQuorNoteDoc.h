#pragma once
// The whiteboard's one document: it owns the page model (an LxDocument with its pages and
// undo history), the tool set, and the file it was opened from or saved to.
//
// Saving and opening never lose work. A save writes a new file beside the target and renames
// it over the target only once it is complete and on disk; any failure leaves the old file
// as it was, is reported, and leaves the modified flag set. An open reads the file into a
// document of its own first: one that fails leaves the open document, with its unsaved
// changes, as it was. The open or saved file is guarded against other copies of the program:
// they can neither open it nor save onto it while this document holds it.

#include "canvas/document/LxDocumentOwner.h"
#include "platform/base/WinTypes.h"
#include "whiteboard/view/document/CDelegate.h"
#include "whiteboard/view/document/DocumentHost.h"
#include "whiteboard/view/document/UndoRecording.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

class CNetWorkPanel;
class Canvas;
class DocumentView;
class FileLock;
class LxDocument;
namespace paint {
class Bitmap;
}

// The tool bar's tool numbers that choose a tool other than the select tool.
enum ToolNumber : int {
    ToolLine = 1,
    ToolPen = 2,
    ToolText = 3,
    ToolShape = 4,
    ToolWebLink = 22,
    ToolEraser = 200,
    ToolObjectEraser = 201,
};

enum LoadResult : uint8_t {
    LoadCutShort = 0, // no main window, or reading failed part way
    Loaded = 1,
    NotDecodable = 2,
    // Needs more memory than one document may take (canvas/archive/DocumentBudget.h).
    TooLarge = 3,
};

enum SaveResult : uint8_t {
    SaveRefused = 0, // the path was refused or encoding failed
    Saved = 1,
    SaveNotWritten = 2, // the file could not be written
};

class CQuorNoteDoc : public LxDocumentOwner, public CDelegate {
public:
    explicit CQuorNoteDoc(DocumentHost& host);
    ~CQuorNoteDoc() override;

    // A new, empty page model in place of the old one.
    BOOL OnNewDocument();

    CTool* GetCurrentTool() override;
    // Null for a pen number outside 0..5 or while the program has no student pens.
    CTool* GetMultiInputPenTool(int pen) override;

    // The eraser's width from the eraser panel's size buttons: 30, 60 with the medium one
    // selected, 125 with the large one (the larger wins). Taken when the document is made.
    static int EraserWidthFor(const DocumentHost::EraserSizeButtons& buttons);
    int eraserWidth = 30;

    // Runs a modal question with the always-on-top panels lowered beneath it, and raises
    // again exactly those it lowered; the question's answer.
    int DoModalWithTopmostPanelsLowered(const std::function<int()>& question);
    // A new width x height opaque white picture in place of the holder's; none for an empty size.
    static void ResetLiveImage(std::unique_ptr<paint::Bitmap>& holder, int width, int height);

    // Command 566: a blank page at the end; the view stays on its page.
    void OnNewPage();
    // Appends the entry (the document takes the page) and counts it.
    void AddCanvas(Canvas* page, CNetWorkPanel* panel);
    // Deletes the first page; nothing without pages.
    void DeleteCanvas();
    // A page built as every page of this program is; the caller owns it.
    Canvas* NewBlankPage();
    // A blank page after the current view's page, shown in it, with an undo step.
    void InsertNewPage();
    // The current view's page goes, kept for undo (unless it mirrors another computer's page);
    // never the last page, a page locked in a split layout, or while a vote runs.
    void DeleteCurrentPage();
    // Inserts the entry after the page browser's current page as it is (its title and
    // document link kept, the modified flag untouched). False, and the page stays the
    // caller's, when there is no such page.
    bool InsertCanvasAfterCurrent(Canvas* page, CNetWorkPanel* panel);
    // Command 570: a blank page after the page browser's current page.
    void OnNewPageAfterCurrent();
    // Command 571.
    void OnDeletePage() { DeleteCurrentPage(); }

    // TRUE opened; FALSE refused (no ".kbx" in the path) or not a document; -1 the file
    // cannot be read or another copy holds it. Every failure but the refusal is reported.
    int OnOpenDocument(const QString& path);
    // Reads the file and, only when it read completely, makes it this document.
    LoadResult LoadDocument(const QString& path);
    // A copy of page index of another document file, read as every document is; null when the
    // file cannot be read or has no such page. This document is not touched.
    std::unique_ptr<Canvas> ClonePageOfFile(const QString& path, int index);
    // Copies of every page of another document file, in order; none when it cannot be read.
    std::vector<std::unique_ptr<Canvas>> ClonePagesOfFile(const QString& path);
    // Saves to path and makes it the document's file; the modified flag is cleared on success.
    BOOL OnSaveDocument(const QString& path);
    // The application's Save and Save As: saves to path and rewrites the backup copy when one
    // exists; paths, guard and modified flag are the caller's to change.
    SaveResult SaveDocument(const QString& path, const QString& backupPath);
    // A copy of the document at path; its own file, guard and modified flag stay as they are.
    SaveResult SaveCopy(const QString& path);

    void SetModifiedFlag(BOOL modified) override
    {
        m_bModified.store(modified, std::memory_order_relaxed);
        if (modified)
            m_nChanges.fetch_add(1, std::memory_order_relaxed);
    }
    BOOL IsModified() const { return m_bModified.load(std::memory_order_relaxed); }
    // Counts the changes marked, saved or not: the backup copy is written again only after one.
    uint32_t ChangeCount() const { return m_nChanges.load(std::memory_order_relaxed); }
    DocumentHost& Host() const { return m_host; }
    const QString& GetPathName() const { return m_strPathName; }
    void SetPathName(const QString& path) { m_strPathName = path; }

    std::unique_ptr<LxDocument> lxDocument;
    UndoContext undoContext;
    int openedDocuments = 0; // documents opened in this run

private:
    std::unique_ptr<LxDocument> NewPageModel(LxDocumentOwner* owner);
    // The copies of the pages of a document file, or of page only alone (-1 every page); one
    // null entry when there are none.
    std::vector<std::unique_ptr<Canvas>> CopyPagesOfFile(const QString& path, int only);
    void ReplacePageModel(std::unique_ptr<LxDocument> model);
    void DeleteEveryPage();
    void AddBlankPageWhenEmpty();
    // The current view when it shows this document.
    DocumentView* ViewOfThisDocument();

    // Whether another copy holds path. Otherwise guard receives the lock on it, or stays null
    // when this document holds it already or no lock file can be made beside it.
    bool HeldElsewhere(const std::filesystem::path& path, std::unique_ptr<FileLock>& guard);
    bool CheckSaveTarget(const std::filesystem::path& path, int existingAccess);
    // Encodes the page model and writes it to path (and the backup when given and present).
    SaveResult WriteArchive(const std::filesystem::path& path, const std::filesystem::path* backup);
    void HoldGuard(std::unique_ptr<FileLock> guard, const std::filesystem::path& path);

    DocumentHost& m_host;
    // Graphics mark changes on whatever thread changes them (a playing video's frames).
    std::atomic<BOOL> m_bModified{FALSE};
    std::atomic<uint32_t> m_nChanges{0};
    QString m_strPathName;
    std::unique_ptr<FileLock> m_guard;
    std::filesystem::path m_guardedPath;
};
