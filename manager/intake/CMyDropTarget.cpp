/*
 * Takes files and folders dropped on the collection tree and imports them into the library on a
 * thread of its own while a modal progress window runs. OnDrop checks the target,
 * CountDroppedItems counts the entries and starts the thread, and the thread walks the paths,
 * recursing through folders down to FileSteps for each file. Tree, database and message box work
 * is handed to the UI thread, while walking and copying stay on the import thread. Each counted
 * entry must be matched by one ProgressStep, also when it is skipped, because the percentage
 * decides when the progress window closes.
 */
#include "manager/intake/CMyDropTarget.h"

#include "classdb/DAOCollectionBase.h"
#include "classdb/DAOItemBase.h"
#include "classdb/FactoryResource.h"
#include "classdb/ItemRecord.h"
#include "classdb/LibraryPath.h"
#include "manager/LibraryManagerMessages.h"
#include "manager/LibraryManagerRules.h"
#include "manager/intake/MaterialIntakeRules.h"
#include "platform/ui/ClipboardFormats.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiThread.h"
#include "platform/ui/WindowMessages.h"
#include "support/strings/LocalText.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <filesystem>
#include <system_error>

namespace {

// The root is treated apart: when its folder is missing it is created again, while another
// collection loses its row.
constexpr int kRootCollectionID = 1;
constexpr unsigned kProgressWaitMs = 30'000;

QString text(const char16_t* key, const char16_t* fallback)
{
    return LocalText(u"CMyLibraryDialog", key, fallback);
}

// The local files a drag carries (a file manager's "text/uri-list").
QStringList droppedPaths(const QMimeData& data)
{
    QStringList paths;
    // Links that are not local files are left out, so a drag with nothing else yields an empty
    // list and is not accepted.
    for (const QUrl& url : data.urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    return paths;
}

// A folder's entries but "." and "..", by name; links to folders are not followed, so that a
// folder linking to its own parent is not imported for ever.
QFileInfoList folderEntries(const QString& folder)
{
    QFileInfoList entries;
    // Hidden and system entries are included. Counting, importing and skipping all list folders
    // through here, so they agree on the number of entries.
    for (const QFileInfo& entry : QDir(folder).entryInfoList(
             QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name)) {
        if (!(entry.isSymLink() && entry.isDir()))
            entries << entry;
    }
    return entries;
}

// A dropped folder, also through a link; inside it links to folders are left out.
bool isFolder(const QString& path)
{
    return QFileInfo(path).isDir();
}

// Counts what is inside the folder, not the folder itself; the caller adds that one. Two files and
// a subfolder holding one file give 4.
int countFolder(const QString& folder)
{
    int count = 0;
    for (const QFileInfo& entry : folderEntries(folder)) {
        ++count;
        if (entry.isDir())
            count += countFolder(entry.filePath());
    }
    return count;
}

// A copy that shares no text with the other thread: a text shared with a widget would be freed
// inside the widget library, whose count of the text's users the thread checker cannot see.
QString unshared(const QString& text)
{
    return QString(text.constData(), text.size());
}

} // namespace

CMyDropTarget::CMyDropTarget(
    CTreeCtrl& tree, DropCollections& collections, MaterialIntake& intake, const QString& libraryRoot)
    : m_tree(tree)
    , m_collections(collections)
    , m_intake(intake)
    , m_strLibraryRoot(libraryRoot)
{
}

// Setting the flag makes the import loops stop before their next entry; an entry already under way
// is still finished. The wait keeps the members alive for the thread during that time, up to its
// limit.
CMyDropTarget::~CMyDropTarget()
{
    m_progress.m_bDone = true;
    WaitForImport(kProgressWaitMs);
}

UINT CMyDropTarget::OwnFormat()
{
    // Registered once per process. Registering the same name again would return the same number.
    static const UINT format
        = RegisterClipboardFormatW(QStringLiteral("CClassmanager_3BCFE9D1_6D61_4cb6_9D0B_3BB3F643CA82"));
    return format;
}

bool CMyDropTarget::WaitForImport(unsigned limitMs)
{
    // The limit is given to the wait and then again to the join, so the call can take up to twice
    // limitMs.
    return UiThread::WaitUntil([this] { return !m_import.IsRunning(); }, limitMs, 5)
        && m_import.JoinWithin(limitMs);
}

DWORD CMyDropTarget::Accepts(const QMimeData& data) const
{
    // One drop at a time.
    if (m_import.IsRunning() || HasDragFormat(data, OwnFormat()))
        return DROPEFFECT_NONE;
    return droppedPaths(data).isEmpty() ? DROPEFFECT_NONE : DROPEFFECT_COPY;
}

DWORD CMyDropTarget::OnDragEnter(const QMimeData& data, DWORD, POINT)
{
    return Accepts(data);
}

DWORD CMyDropTarget::OnDragOver(const QMimeData& data, DWORD, POINT point)
{
    const DWORD effect = Accepts(data);
    // The highlight follows the pointer only while the drop would be accepted; item 0 clears it.
    m_tree.SelectDropTarget(effect == DROPEFFECT_NONE ? 0 : m_tree.HitTest(point));
    return effect;
}

void CMyDropTarget::OnDragLeave()
{
    m_tree.SelectDropTarget(0);
}

BOOL CMyDropTarget::OnDrop(const QMimeData& data, DWORD, POINT point)
{
    if (Accepts(data) == DROPEFFECT_NONE)
        return FALSE;
    HTREEITEM target = m_tree.HitTest(point);
    // A drop beside the items goes to the root collection.
    if (!target)
        target = m_tree.GetRootItem();
    m_hTargetItem = target;
    m_tree.SelectDropTarget(target);
    // Nothing comes back when the item has no record, its title is not a safe name or its parent
    // folder cannot be resolved. The drop is then refused and the highlight taken away.
    const std::optional<Collection> collection = CollectionOfItem(target);
    if (!collection) {
        m_tree.SelectDropTarget(0);
        return FALSE;
    }
    // The row exists but its folder on disk is gone. For an ordinary collection the user is told,
    // the row deleted and the tree filled again, and the drop ends there.
    if (!QFileInfo(collection->folder).isDir()) {
        if (collection->record.GetID() != kRootCollectionID) {
            MessageBox(Manager(), text(u"Message4", u"This file has been deleted!"), QString(), MB_OK);
            CollectionRecord removed = collection->record;
            // Delete is given the full path of the folder that held the collection, not the
            // Directory text read from the row, together with the library root.
            removed.SetDirectory(QFileInfo(collection->folder).path());
            removed.SetLibraryRoot(m_strLibraryRoot);
            if (DataAccess::CFactoryResource* factory = m_collections.Factory())
                factory->CreateCollectionDAO()->Delete(removed);
            m_tree.SelectDropTarget(0);
            if (CWnd* manager = Manager())
                manager->SendMessage(WM_LIBMGR_RELOAD_COLLECTIONS, 0, 0);
            return FALSE;
        }
        // mkpath creates missing parents too, so making this subfolder also brings back the root's
        // own folder, and the drop can go on.
        QDir().mkpath(QDir(collection->folder).filePath(QStringLiteral("Zel_thumbnail_tmp")));
    }
    return CountDroppedItems(droppedPaths(data)) ? TRUE : FALSE;
}

// Returns as soon as the import has been started; true does not mean that anything has been
// copied.
bool CMyDropTarget::CountDroppedItems(const QStringList& paths)
{
    if (paths.isEmpty() || m_import.IsRunning())
        return false;
    m_nTotal = 0;
    m_nDone = 0;
    int total = 0;
    // Each dropped path counts as one, plus the content of a folder. Two files and a folder with
    // three files give 2 + 1 + 3 = 6.
    for (const QString& path : paths) {
        ++total;
        if (isFolder(path))
            total += countFolder(path);
    }
    m_nTotal = total;
    m_paths = paths;
    // The flag may still be set from the last run and would stop the new import at its first path.
    // It is cleared, like the counts and paths are set, before the thread starts and reads them.
    m_progress.m_bDone = false;
    m_progress.m_nPercent = 0;
    // The progress window runs modally once the drop has returned to the file manager.
    UiThread::Post([this] { RunProgress(); });
    m_import.Start([this] { ImportThread(); });
    return true;
}

void CMyDropTarget::RunProgress()
{
    m_progress.m_nPercent = 0;
    // Runs inside the modal loop, so the window exists when the import hears of it.
    UiThread::Post([this] { m_evtProgressUp.Set(); });
    // Returns only when the window has closed, so the lines after it are the clean-up for this
    // drop.
    m_progress.DoModal(Manager());
    // A new window for the next drop, whose set-up starts the bar again.
    m_progress.DestroyWindow();
    m_tree.SelectDropTarget(0);
}

CWnd* CMyDropTarget::Manager() const
{
    CWnd* control = m_tree.GetParent();
    return control ? control->GetParent() : nullptr;
}

HWND CMyDropTarget::MainWindow() const
{
    // The parent windows are looked up on the UI thread and only the handle is passed back.
    // Without a manager window the handle is 0.
    return UiThread::Call([this] {
        CWnd* manager = Manager();
        CWnd* top = manager ? manager->GetTopLevelParent() : nullptr;
        return top ? top->GetSafeHwnd() : HWND(0);
    });
}

// Finds the record behind a tree item and its folder on disk, which is the parent's folder joined
// with the title. It can be called from either thread, since the lookup itself runs on the UI
// thread.
std::optional<CMyDropTarget::Collection> CMyDropTarget::CollectionOfItem(HTREEITEM item) const
{
    return UiThread::Call([&]() -> std::optional<Collection> {
        const std::optional<CollectionRecord> record = item ? m_collections.RecordOfItem(item) : std::nullopt;
        if (!record || !DataAccess::LibraryPath::IsSafeName(record->GetTitle()))
            return std::nullopt;
        const std::optional<std::filesystem::path> parent
            = DataAccess::LibraryPath::FolderOnDisk(m_strLibraryRoot, record->GetDirectory());
        if (!parent)
            return std::nullopt;
        // Only the IDs, directory and title are carried over. The library root is not, so callers
        // that write to the database set it themselves.
        CollectionRecord copy;
        copy.SetID(record->GetID());
        copy.SetParentID(record->GetParentID());
        copy.SetDirectory(unshared(record->GetDirectory()));
        copy.SetTitle(unshared(record->GetTitle()));
        return Collection{copy,
            QString::fromStdString((*parent / DataAccess::LibraryPath::ToPath(record->GetTitle())).string())};
    });
}

HTREEITEM CMyDropTarget::ItemOfCollection(int id) const
{
    return UiThread::Call([&] { return m_collections.ItemOfCollection(id); });
}

// Puts a question to the user from the import thread, which stands still until the answer is
// there. The progress window owns the box if it exists and is hidden meanwhile; otherwise the
// manager owns it.
int CMyDropTarget::Ask(const QString& question, const QString& caption, UINT type)
{
    return UiThread::Call([&] {
        CWnd* owner = m_progress.GetWidget() ? static_cast<CWnd*>(&m_progress) : Manager();
        if (m_progress.GetWidget())
            m_progress.ShowWindow(SW_HIDE);
        const int answer = MessageBox(owner, unshared(question), unshared(caption), type);
        if (m_progress.GetWidget())
            m_progress.ShowWindow(SW_SHOW);
        return answer;
    });
}

void CMyDropTarget::ProgressStep()
{
    // The new count is kept in a local, so one step computes with one value. The division rounds
    // down: 5 of 6 gives 83, and 100 is reached only with the last entry. An extra step would
    // reach it too early.
    const int done = ++m_nDone;
    const int total = m_nTotal;
    if (total > 0)
        m_progress.m_nPercent = done * 100 / total;
}

void CMyDropTarget::ProgressText(const QString& name)
{
    UiThread::Send([&] {
        // The number shown is what is still to be done, including the named entry, as its step is
        // counted later.
        if (m_progress.GetWidget())
            m_progress.SetProgressText(QStringLiteral("Copy ") + name, m_nTotal - m_nDone);
    });
}

void CMyDropTarget::ImportThread()
{
    // Waits until the modal loop runs, so that the window is there for the first text or question.
    // The wait is limited, so the import goes on even without the signal.
    m_evtProgressUp.Wait(kProgressWaitMs);
    const std::optional<Collection> target = CollectionOfItem(m_hTargetItem);
    // From here on the target is known by its ID, because reloading the collections replaces the
    // tree items and the stored handle would no longer fit.
    m_nTargetID = target ? target->record.GetID() : -1;
    for (const QString& path : m_paths) {
        if (m_progress.m_bDone)
            break;
        const QString name = IntakeRules::DroppedName(path);
        // A path that cannot be read, or a name the library cannot hold, is passed over.
        if (!DataAccess::LibraryPath::IsSafeName(name) || !QFileInfo::exists(path)) {
            // A passed-over path still takes its step, and a folder also the steps of its content,
            // since all of these were counted.
            ProgressStep();
            if (isFolder(path))
                SkipFolder(path);
            continue;
        }
        ImportDroppedItem(path, name);
    }
    // Whatever was passed over on the way, the progress window closes now.
    m_progress.m_nPercent = 100;

    CWnd* manager = Manager();
    // The order matters: the reload creates new tree items, so the target's item is looked up
    // after it and only then selected in the manager and the tree's parent.
    if (manager)
        manager->SendMessage(WM_LIBMGR_RELOAD_COLLECTIONS, 0, 0);
    const HTREEITEM item = ItemOfCollection(m_nTargetID);
    UiThread::Send([&] { m_hTargetItem = item; });
    if (manager)
        manager->SendMessage(WM_LIBMGR_SELECT_COLLECTION, 0, LPARAM(item));
    if (CWnd* control = m_tree.GetParent())
        control->SendMessage(WM_LIBMGR_SELECT_ITEM, 0, LPARAM(item));
    SendLibraryNotice(LibraryManagerRules::TreeEditNoticePayload(), MainWindow());
}

void CMyDropTarget::ImportDroppedItem(const QString& path, const QString& name)
{
    // A folder imported before has had the tree filled again, with new items.
    const HTREEITEM target = ItemOfCollection(m_nTargetID);
    if (isFolder(path)) {
        // Directory holds the source folder for the moment. ImportFolder reads it first and then
        // replaces it with the place in the library.
        CollectionRecord folder;
        folder.SetDirectory(path);
        folder.SetTitle(name);
        folder.SetLibraryRoot(m_strLibraryRoot);
        ImportFolder(target, folder);
        return;
    }
    ItemRecord file;
    file.SetTitle(name);
    file.SetSourcePath(path);
    ImportFile(target, file);
}

// Stores one folder as a collection under the parent item and then imports its content. On each
// way out, the folder takes one step and, if its content is not imported, SkipFolder takes the
// steps for that.
void CMyDropTarget::ImportFolder(HTREEITEM parentItem, CollectionRecord record)
{
    const QString source = record.GetDirectory();
    const std::optional<Collection> parent = CollectionOfItem(parentItem);
    if (!parent) {
        ProgressStep();
        SkipFolder(source);
        return;
    }
    record.SetParentID(parent->record.GetID());
    record.SetDirectory(parent->folder + QLatin1Char('/'));
    record.SetLibraryRoot(m_strLibraryRoot);
    const QString folder = QDir(parent->folder).filePath(record.GetTitle());

    DataAccess::CFactoryResource* factory = UiThread::Call([&] { return m_collections.Factory(); });
    int id = -1;
    // An existing folder of that name means a merge, which the user must agree to. A new one is
    // created through the Insert in the other branch.
    if (QFileInfo::exists(folder)) {
        const int answer = Ask(text(u"Message1", u"Name conflict: '") + record.GetTitle()
                + text(u"Message5", u"' Merge or not?"),
            text(u"Message3", u"Message"), MB_OKCANCEL);
        // The folder's own step is taken before the answer is looked at, as it counts either way.
        // A refused folder with three files takes 1 + 3 = 4 steps.
        ProgressStep();
        if (answer != IDOK) {
            SkipFolder(source);
            return;
        }
        // The existing collection takes the content; a folder without its row gets one.
        id = UiThread::Call([&] {
            if (!factory)
                return -1;
            CollectionRecord query; // a query by folder and title carries no IDs
            query.SetDirectory(record.GetDirectory());
            query.SetTitle(record.GetTitle());
            query.SetLibraryRoot(m_strLibraryRoot);
            const std::vector<CollectionRecord> found = factory->CreateCollectionDAO()->Select(query);
            return found.empty() ? factory->CreateCollectionDAO()->Insert(record) : found.back().GetID();
        });
    } else {
        ProgressText(record.GetTitle());
        id = UiThread::Call([&] { return factory ? factory->CreateCollectionDAO()->Insert(record) : -1; });
        ProgressStep();
    }
    // Both the row and the folder on disk are needed before content can go in. A missing factory
    // also ends here, through the ID of -1. The folder's step has been taken already, so only its
    // content is skipped.
    if (id < 0 || !QFileInfo(folder).isDir()) {
        Ask(text(u"TryAgain", u"Error! Please try again!"), text(u"Message3", u"Message"), MB_OKCANCEL);
        SkipFolder(source);
        return;
    }
    ImportFolderEntries(id, folder, source);
}

// Imports the entries of a source folder into a stored collection. Subfolders go back through
// ImportFolder, so the two call each other down the tree until a folder has no more subfolders.
void CMyDropTarget::ImportFolderEntries(
    int collectionID, const QString& collectionFolder, const QString& source)
{
    for (const QFileInfo& entry : folderEntries(source)) {
        if (m_progress.m_bDone)
            return;
        const QString name = entry.fileName();
        if (!DataAccess::LibraryPath::IsSafeName(name)) {
            ProgressStep();
            if (entry.isDir())
                SkipFolder(entry.filePath());
            continue;
        }
        ProgressText(name);
        if (entry.isDir()) {
            // The collection was stored only a moment ago and may have no tree item yet. The
            // reload comes before ItemOfCollection, which has to find that item as the parent for
            // the subfolder.
            if (CWnd* manager = Manager())
                manager->SendMessage(WM_LIBMGR_RELOAD_COLLECTIONS, 0, 0);
            CollectionRecord sub;
            sub.SetDirectory(entry.filePath());
            // The whole folder name: "Photos.2010" stays "Photos.2010".
            sub.SetTitle(name);
            sub.SetLibraryRoot(m_strLibraryRoot);
            ImportFolder(ItemOfCollection(collectionID), sub);
            continue;
        }
        ItemRecord file;
        file.SetCollectionID(collectionID);
        file.SetTitle(name);
        file.SetSourcePath(entry.filePath());
        file.SetLibraryPath(IntakeRules::MaterialPath(collectionFolder, name));
        // Files inside a folder send no notice of their own; ImportThread sends one when the whole
        // import has ended.
        FileSteps(file, collectionFolder, false);
    }
}

void CMyDropTarget::ImportFile(HTREEITEM item, ItemRecord record)
{
    // The item is resolved at this point for each file, so a target that has gone costs only the
    // file's step.
    const std::optional<Collection> collection = CollectionOfItem(item);
    if (!collection) {
        ProgressStep();
        return;
    }
    record.SetCollectionID(collection->record.GetID());
    record.SetLibraryPath(IntakeRules::MaterialPath(collection->folder, record.GetTitle()));
    ProgressText(record.GetTitle());
    FileSteps(record, collection->folder, true);
}

// Brings one file into the library: remove an old one of the same name if the user agrees, prepare
// thumbnail and facts, copy the file, insert the row. Each way out takes exactly one progress
// step, so callers must not take another for the file.
void CMyDropTarget::FileSteps(ItemRecord& record, const QString& collectionFolder, bool notify)
{
    const QString name = record.GetTitle();
    const QString libraryPath = record.GetLibraryPath();
    DataAccess::CFactoryResource* factory = UiThread::Call([&] { return m_collections.Factory(); });
    if (!factory) {
        ProgressStep();
        return;
    }
    const QString error = text(u"TryAgain", u"Error! Please try again!");
    const QString message = text(u"Message3", u"Message");
    if (QFileInfo::exists(libraryPath)) {
        if (Ask(name + text(u"Message6", u" has existed! Replace or not?"), text(u"Message7", u"Exist"),
                MB_OKCANCEL)
            != IDOK) {
            ProgressStep();
            return;
        }
        // Describes the old material for Delete. Some fields carry other things than their names
        // say: Artist holds the library root, and SourcePath the page folder of a document.
        ItemRecord old;
        old.SetCollectionID(record.GetCollectionID());
        old.SetTitle(name);
        old.SetLibraryPath(libraryPath);
        old.SetArtist(m_strLibraryRoot);
        if (IntakeRules::KindOf(name) == IntakeRules::Kind::Document)
            old.SetSourcePath(IntakeRules::PageFolder(collectionFolder, name));
        if (!UiThread::Call([&] { return factory->CreateItemDAO()->Delete(old); })) {
            Ask(error, message, MB_OKCANCEL);
            ProgressStep();
            return;
        }
    }
    const MaterialIntake::Tell tell = [this](const QString& question, const QString& caption, UINT type) {
        return Ask(question, caption, type);
    };
    // Preparation works from the source file and comes before the copy, so a refused file leaves
    // neither a copy nor a row.
    if (!m_intake.PrepareDroppedMaterial(record, collectionFolder, tell)) {
        ProgressStep();
        return;
    }
    // The copy is made here; only the row is written on the UI thread.
    std::error_code copyError;
    // With the error code argument a failed copy is reported in copyError instead of thrown, so it
    // can be handled together with a failed insert.
    std::filesystem::copy_file(DataAccess::LibraryPath::ToPath(record.GetSourcePath()),
        DataAccess::LibraryPath::ToPath(libraryPath), std::filesystem::copy_options::overwrite_existing,
        copyError);
    ItemRecord row = record;
    row.SetSourcePath(QString());
    // The copy's result is tested first, so no row is written for a file that did not arrive.
    if (copyError || !UiThread::Call([&] { return factory->CreateItemDAO()->Insert(row); })) {
        Ask(error, message, MB_OKCANCEL);
        ProgressStep();
        return;
    }
    ProgressStep();
    if (notify)
        NotifyResourceLibrary(collectionFolder, MainWindow());
}

// Takes the steps for a folder's content that will not be imported. The folder's own step is left
// to the caller, just as countFolder leaves out the folder itself; the two must keep walking the
// same entries.
void CMyDropTarget::SkipFolder(const QString& folder)
{
    for (const QFileInfo& entry : folderEntries(folder)) {
        ProgressStep();
        if (entry.isDir())
            SkipFolder(entry.filePath());
    }
}
