// Opening and saving .kbx documents.
#include "canvas/archive/LxDocArchiver.h"
#include "canvas/archive/LxDocUNArchiver.h"
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/FileLock.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiThread.h"
#include "support/strings/Langtable.h"
#include "support/strings/LocalText.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/document/DocumentHost.h"
#include "whiteboard/view/document/OpenedDocumentRepair.h"

#include <chrono>
#include <exception>
#include <functional>
#include <mutex>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

void warn(CWnd* owner, const QString& text)
{
    MessageBox(owner, text, QStringLiteral("boardapp"), MB_OK | MB_ICONWARNING);
}

void reportOutOfMemory()
{
    MessageBox(nullptr, QStringLiteral("Out of memory"), QStringLiteral("boardapp"), MB_OK | MB_ICONERROR);
}

fs::path filePath(const QString& path)
{
    return fs::path(path.toStdString());
}

// Two spellings of one file compare equal.
fs::path sameFileKey(const fs::path& path)
{
    std::error_code error;
    // The weak form also resolves a path whose last parts do not exist yet, as with the target of
    // a first save. On an error the path is compared as given.
    fs::path key = fs::weakly_canonical(fileBehindLink(path), error);
    return error ? path : key;
}

bool readable(const fs::path& path)
{
    return ::access(path.c_str(), R_OK) == 0;
}

// A document is read on the UI thread, which handles nothing else meanwhile: between its pages
// the windows are painted again, every tenth of a second at most, so that a long open leaves
// none of them blank.
std::function<void()> paintBetweenPages()
{
    using Clock = std::chrono::steady_clock;
    // The time of the last repaint lives in the returned function, so each open starts afresh. It
    // is taken after the repaint: if one takes 40 ms, the next still comes no sooner than 100 ms
    // after its end.
    return [last = Clock::time_point()]() mutable {
        if (Clock::now() - last < std::chrono::milliseconds(100))
            return;
        UiThread::RepaintShownWindows();
        last = Clock::now();
    };
}

} // namespace

bool CQuorNoteDoc::HeldElsewhere(const fs::path& path, std::unique_ptr<FileLock>& guard)
{
    guard.reset();
    // This document's own file is recognised before a lock is tried, since a second lock on it
    // could look like another copy's. The guard stays null, which HoldGuard understands as keeping
    // the present one.
    if (m_guard && sameFileKey(path) == m_guardedPath)
        return false;
    // Does not wait for another holder; a busy file is reported at once.
    auto lock = std::make_unique<FileLock>(path, FileLock::Wait::No);
    if (lock->busy())
        return true;
    // Neither busy nor held means that no lock could be made. The file then counts as free and the
    // guard stays null.
    if (lock->held())
        guard = std::move(lock);
    return false;
}

void CQuorNoteDoc::HoldGuard(std::unique_ptr<FileLock> guard, const fs::path& path)
{
    const fs::path key = sameFileKey(path);
    // A null guard for the file already held means that HeldElsewhere met our own lock, so it is
    // kept. For another file, a null guard replaces the old lock and so releases it.
    if (!guard && m_guard && key == m_guardedPath)
        return;
    // Without a lock file beside it (a read-only folder) the file is held by nobody.
    m_guard = std::move(guard);
    m_guardedPath = key;
}

int CQuorNoteDoc::OnOpenDocument(const QString& path)
{
    // The match is case-sensitive and may lie anywhere in the path; a path without it is turned
    // away with no message.
    if (!path.contains(QLatin1String(".kbx")))
        return FALSE;
    const fs::path file = filePath(path);
    if (!readable(file)) {
        warn(m_host.MainWindow(),
            LocalText(u"Quor+_Warning", u"FileOpenError", u"The file cannot be opened."));
        return -1;
    }
    std::unique_ptr<FileLock> probe;
    if (HeldElsewhere(file, probe)) {
        warn(m_host.MainWindow(),
            LocalText(
                u"Quor+_Warning", u"FileInUse", u"The file is open in another copy of the whiteboard."));
        return -1;
    }
    // LoadDocument asks for the lock itself, so the one taken for this check is given back first.
    probe.reset();

    const LoadResult result = LoadDocument(path);
    if (result == NotDecodable) {
        warn(nullptr, LocalText(u"Quor+_Warning", u"Fileformaterror", u"File format error!"));
        return FALSE;
    }
    if (result == TooLarge) {
        warn(nullptr,
            LocalText(u"Quor+_Warning", u"DocumentTooLarge",
                u"The document is too large: its pictures, strokes and media need more memory than "
                u"one document may take. It was not opened."));
        return FALSE;
    }
    // A load that was cut short gets no message here: running out of memory has already been
    // reported, and a cancelled read stays silent.
    if (result != Loaded)
        return FALSE;
    SetPathName(path);
    if (lxDocument->count > 0)
        PrepareTextGraphics(*lxDocument);
    AddBlankPageWhenEmpty();
    // Comes last, so that neither preparing the text nor adding the blank page leaves a freshly
    // opened document marked as modified.
    SetModifiedFlag(FALSE);
    return TRUE;
}

LoadResult CQuorNoteDoc::LoadDocument(const QString& path)
{
    const fs::path file = filePath(path);
    std::unique_ptr<FileLock> guard;
    if (HeldElsewhere(file, guard))
        return LoadCutShort;

    // No owner while reading: a file that fails must not mark the open document modified.
    std::unique_ptr<LxDocument> model = NewPageModel(nullptr);
    // Everything that can fail while reading works on the local model. Each early return or
    // exception drops that model and the new lock, and the open document keeps its pages, path and
    // guard.
    try {
        LxDocUNArchiver reader;
        if (!reader.LoadDocumentFile(file.string()))
            return NotDecodable;
        if (!model->decode(reader, m_host.LiveImage(), m_host.LiveImagePicture(), m_host.InstallFolder(),
                paintBetweenPages())) {
            // decode only says that it failed; the reader's budget tells a document that is too
            // large, or a cancelled read, from one that cannot be decoded.
            if (reader.Budget().Why() == DocumentBudget::Refusal::OverBudget)
                return TooLarge;
            // The program is ending; it says nothing more of this document.
            if (reader.Budget().Why() == DocumentBudget::Refusal::Cancelled)
                return LoadCutShort;
            return NotDecodable;
        }
    } catch (const std::exception&) {
        reportOutOfMemory();
        return LoadCutShort;
    }

    for (int i = model->count - 1; i >= 0; --i)
        if (Canvas* page = model->GetCanvas(i))
            RebuildVoteInformation(*page);

    // A view showing one of the pages lets go of it before the pages go.
    if (DocumentView* view = ViewOfThisDocument()) {
        view->DetachFromPage();
        view->SetPageIndex(-1);
    }
    // The old pages go one by one through DeleteCanvas, so that sharing ends for each and the
    // shared current page is cleared if it was one of them.
    DeleteEveryPage();
    // From here on changes in the new pages mark this document; the owner stayed null during
    // reading.
    model->owner = this;
    ReplacePageModel(std::move(model));
    // The old file's lock is given up only now, after the new model is in place.
    HoldGuard(std::move(guard), file);
    ++openedDocuments;
    return Loaded;
}

std::unique_ptr<Canvas> CQuorNoteDoc::ClonePageOfFile(const QString& path, int index)
{
    if (index < 0)
        return nullptr;
    // front() is valid because CopyPagesOfFile returns at least one entry; an index past the last
    // page gives the null one.
    return std::move(CopyPagesOfFile(path, index).front());
}

std::vector<std::unique_ptr<Canvas>> CQuorNoteDoc::ClonePagesOfFile(const QString& path)
{
    std::vector<std::unique_ptr<Canvas>> pages = CopyPagesOfFile(path, -1);
    // A single null entry is how CopyPagesOfFile says that there are no pages; callers here get an
    // empty list instead.
    if (pages.size() == 1 && !pages.front())
        pages.clear();
    return pages;
}

std::vector<std::unique_ptr<Canvas>> CQuorNoteDoc::CopyPagesOfFile(const QString& path, int only)
{
    std::vector<std::unique_ptr<Canvas>> pages;
    std::unique_ptr<LxDocument> model = NewPageModel(nullptr);
    try {
        LxDocUNArchiver reader;
        // The whole file is decoded even when one page is wanted, because the choice is made only
        // in the loop below.
        if (reader.LoadFile(filePath(path).string())
            && model->decode(reader, m_host.LiveImage(), m_host.LiveImagePicture(), m_host.InstallFolder(),
                paintBetweenPages())) {
            for (int i = 0; i < model->count; ++i) {
                Canvas* page = model->GetCanvas(i);
                // The pages belong to the local model, which dies with this call, so the result
                // holds clones.
                if (page && (only < 0 || i == only))
                    pages.emplace_back(page->Clone());
            }
        }
    } catch (const std::exception&) {
        reportOutOfMemory();
        // Clones made before the failure are dropped too: after an exception the caller gets none
        // rather than part of the document.
        pages.clear();
    }
    if (pages.empty())
        pages.emplace_back();
    return pages;
}

bool CQuorNoteDoc::CheckSaveTarget(const fs::path& path, int existingAccess)
{
    std::error_code error;
    // An existing file is tested for the access the caller asks for: reading and writing in
    // OnSaveDocument, reading alone in SaveDocument. For a new file it is enough that its folder
    // exists.
    if (fs::exists(path, error))
        return ::access(path.c_str(), existingAccess) == 0;
    // A bare name such as "lesson.kbx" has no parent path, so the current folder is tested.
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    return fs::is_directory(folder, error);
}

SaveResult CQuorNoteDoc::WriteArchive(const fs::path& path, const fs::path* backup)
{
    if (!lxDocument)
        return SaveRefused;
    // Held through encoding and both writes, so pages cannot be added or deleted under this lock
    // meanwhile.
    std::lock_guard lock(m_host.DocumentLock());
    LxDocArchiver archiver;
    try {
        // The document is encoded in full before the disk is touched, so a failure here leaves the
        // target as it was.
        lxDocument->encode(archiver);
    } catch (const std::exception&) {
        reportOutOfMemory();
        return SaveRefused;
    }
    // The save goes through a new file beside the target, renamed over it once on disk.
    if (!archiver.m_document.save(path.string()))
        return SaveNotWritten;
    // A backup copy is only kept up to date, never created; one that fails is skipped.
    std::error_code error;
    if (backup && !backup->empty() && fs::exists(*backup, error) && ::access(backup->c_str(), W_OK) == 0)
        archiver.m_document.save(backup->string());
    // The result speaks for the main file only; a backup that could not be written does not change
    // it.
    return Saved;
}

BOOL CQuorNoteDoc::OnSaveDocument(const QString& path)
{
    const fs::path file = filePath(path);
    std::unique_ptr<FileLock> guard;
    if (HeldElsewhere(file, guard) || !CheckSaveTarget(file, R_OK | W_OK)) {
        warn(m_host.MainWindow(),
            LocalText(u"Quor+_Warning", u"InputAnotherName", u"Please Input Another Name"));
        return FALSE;
    }
    // The new file's lock is already held in guard while it is written. If the save fails, that
    // lock goes with the local and the document keeps its earlier guard, path and modified flag.
    const SaveResult result = WriteArchive(file, nullptr);
    if (result == SaveNotWritten)
        AfxMessageBox(LocalText(u"Quor+_Warning", u"WritetoReadOnlyFileErrorMsg",
            u"Can't save file. Please save to another name."));
    if (result != Saved)
        return FALSE;
    HoldGuard(std::move(guard), file);
    SetPathName(path);
    SetModifiedFlag(FALSE);
    return TRUE;
}

SaveResult CQuorNoteDoc::SaveDocument(const QString& path, const QString& backupPath)
{
    const fs::path file = filePath(path);
    std::unique_ptr<FileLock> guard;
    if (HeldElsewhere(file, guard) || !CheckSaveTarget(file, R_OK)) {
        warn(m_host.MainWindow(),
            LocalText(u"Quor+_Warning", u"InputAnotherName", u"Please Input Another Name"));
        return SaveRefused;
    }
    // An empty backup path stays empty here, and WriteArchive then writes no backup.
    const fs::path backup = filePath(backupPath);
    const SaveResult result = WriteArchive(file, &backup);
    // Only a failed write is reported here; when encoding runs out of memory, WriteArchive has
    // shown its own message.
    if (result == SaveNotWritten)
        AfxMessageBox(LocalText(u"Quor+_Warning", u"WritetoReadOnlyFileErrorMsg",
            u"Can't save file. Please save to another name."));
    // After a save under another name the guard moves to the new file, while the path name and the
    // modified flag are left to the caller.
    if (result == Saved)
        HoldGuard(std::move(guard), file);
    return result;
}

SaveResult CQuorNoteDoc::SaveCopy(const QString& path)
{
    // A file that could not be written comes back as SaveNotWritten with no message from here, so
    // the caller has to tell the user.
    return WriteArchive(filePath(path), nullptr);
}
