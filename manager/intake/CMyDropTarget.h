#pragma once
// The drop target of the library manager's collection tree: files and folders dropped from a
// file manager are imported into the collection under the drop point, every folder becoming a
// sub-collection with its files, with a progress window and questions on name conflicts.
//
// Threads: the drop and the count run on the UI thread, which also shows the progress window;
// the import runs on a thread of its own and does everything that touches a window, the
// collection list or the database through blocking sends onto the UI thread (the manager's
// messages, its services, and work sent with UiThread), so the user may go on working in the
// manager meanwhile. Only copying the dropped files and reading the picture files happen on the
// import thread itself.

#include "classdb/CollectionRecord.h"
#include "manager/CDragProgress.h"
#include "manager/LibraryImport.h"
#include "platform/base/Event.h"
#include "platform/base/WorkerThread.h"
#include "platform/ui/CTreeCtrl.h"
#include "platform/ui/DragDrop.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <optional>

class ItemRecord;

namespace DataAccess {
class CFactoryResource;
}

// What the drop target reads of the library manager's collections; called on the UI thread.
class DropCollections {
public:
    virtual ~DropCollections() = default;
    // The record of an item of the collection tree, as read from the database (relative
    // Directory); nothing for an item without one.
    virtual std::optional<CollectionRecord> RecordOfItem(HTREEITEM item) const = 0;
    // The tree item of a collection ID in the current tree, 0 when there is none.
    virtual HTREEITEM ItemOfCollection(int id) const = 0;
    virtual DataAccess::CFactoryResource* Factory() const = 0;
};

class CMyDropTarget : public CollectionDropTarget {
public:
    // The tree's parent is the collection control, its grandparent the library manager.
    CMyDropTarget(
        CTreeCtrl& tree, DropCollections& collections, MaterialIntake& intake, const QString& libraryRoot);
    ~CMyDropTarget() override;
    CMyDropTarget(const CMyDropTarget&) = delete;
    CMyDropTarget& operator=(const CMyDropTarget&) = delete;

    // The program's own drag format: data carrying it is never taken.
    static UINT OwnFormat();

    // The drag over the tree, at points of the tree's client area.
    DWORD OnDragEnter(const QMimeData& data, DWORD keyState, POINT point) override;
    DWORD OnDragOver(const QMimeData& data, DWORD keyState, POINT point) override;
    void OnDragLeave() override;
    // TRUE when an import was started.
    BOOL OnDrop(const QMimeData& data, DWORD effect, POINT point) override;

    bool IsImporting() const { return m_import.IsRunning(); }
    // On the UI thread: serves the import's sends until it has ended; false after limitMs.
    bool WaitForImport(unsigned limitMs);
    int Total() const { return m_nTotal; }
    int Done() const { return m_nDone; }
    CDragProgress& Progress() { return m_progress; }

private:
    DWORD Accepts(const QMimeData& data) const;
    bool CountDroppedItems(const QStringList& paths);
    void RunProgress();
    void ImportThread();
    void ImportDroppedItem(const QString& path, const QString& name);
    void ImportFolder(HTREEITEM parentItem, CollectionRecord record);
    void ImportFolderEntries(int collectionID, const QString& collectionFolder, const QString& source);
    void ImportFile(HTREEITEM item, ItemRecord record);
    void FileSteps(ItemRecord& record, const QString& collectionFolder, bool notify);
    void SkipFolder(const QString& folder);
    void ProgressStep();
    void ProgressText(const QString& name);

    // On the UI thread: the record of a tree item and its folder on disk.
    struct Collection {
        CollectionRecord record;
        QString folder;
    };
    std::optional<Collection> CollectionOfItem(HTREEITEM item) const;
    HTREEITEM ItemOfCollection(int id) const;
    // A question of the import, owned by the progress window, which hides meanwhile.
    int Ask(const QString& text, const QString& caption, UINT type);
    CWnd* Manager() const;
    HWND MainWindow() const;

    CTreeCtrl& m_tree;
    std::atomic<int> m_nTotal = 0;
    std::atomic<int> m_nDone = 0;
    QStringList m_paths;
    HTREEITEM m_hTargetItem = 0;
    int m_nTargetID = -1; // the import thread's
    CDragProgress m_progress;
    Event m_evtProgressUp{EventReset::Auto};
    DropCollections& m_collections;
    MaterialIntake& m_intake;
    QString m_strLibraryRoot;
    WorkerThread m_import;
};
