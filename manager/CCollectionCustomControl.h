#pragma once
// The library manager's collection tree: one item per collection under the root "My Library",
// children in alphabetical order. A selection tells the page WM_LIBMGR_SELECT_COLLECTION; a
// collection other than the root is renamed in place, the typed name checked (none of the nine
// characters a file name cannot hold, trailing spaces and dots dropped) before the page is
// asked WM_LIBMGR_RENAME_COLLECTION; after every edit the whiteboard's library is told to
// reload. Files and folders dropped on the tree go to the drop target the page gives it.

#include "classdb/CollectionRecord.h"
#include "platform/ui/CImageList.h"
#include "platform/ui/CTreeCtrl.h"

#include <memory>
#include <vector>

class CollectionDropTarget;
namespace DataAccess {
class CDAOCollectionBase;
}

// A collection whose folder has vanished: "This file has been deleted!", then its rows go
// (record: Directory = the absolute parent folder, Title, LibraryRoot, ID).
void ReportDeletedAndRemove(CWnd* owner, DataAccess::CDAOCollectionBase& dao, const CollectionRecord& record);

class CCollectionCustomControl : public CWnd {
public:
    static constexpr UINT kTreeId = 8001;
    static constexpr int kWidth = 136;
    static constexpr int kHeight = 497;

    explicit CCollectionCustomControl(QString installFolder);
    ~CCollectionCustomControl() override;

    bool Create(const RECT& rect, CWnd* parent, UINT id);
    // The tree from the collections; the answer holds each record's tree item (0 for a row
    // whose parent is missing). The root is selected, focused and expanded.
    std::vector<HTREEITEM> FillTree(const std::vector<CollectionRecord>& records);
    void SetItemTitle(HTREEITEM item, const QString& text);
    void SetDropTarget(std::unique_ptr<CollectionDropTarget> target);

    CTreeCtrl& Tree() { return m_tree; }
    CImageList& Images() { return m_images; }

    // The label notices of the tree: the root is never edited; an edited name is checked,
    // shown and handed to the page. The answer is the notice's result.
    LRESULT OnBeginLabelEdit(HTREEITEM item);
    LRESULT OnEndLabelEdit(HTREEITEM item, const QString* text);

protected:
    int OnCreate() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    DWORD OnDragEnter(const QMimeData& data, DWORD keyState, POINT point) override;
    DWORD OnDragOver(const QMimeData& data, DWORD keyState, POINT point) override;
    void OnDragLeave() override;
    BOOL OnDrop(const QMimeData& data, DWORD effect, POINT point) override;

private:
    void LoadImages();

    QString m_strInstallFolder;
    CTreeCtrl m_tree;
    CImageList m_images;
    std::unique_ptr<CollectionDropTarget> m_pDropTarget;
};
