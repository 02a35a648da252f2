#pragma once
// The resource library window: the collections of the library database as a tree, the item
// view of the chosen collection under it, an Add button that puts the chosen item on the
// current page, and a filter box. Its window text stays "Resource Library" in every language,
// since the class manager finds it by that text and tells it by WM_COPYDATA when it changed
// the library: the shown collection's path reloads its items, a text holding
// "QuorPlusInterProcess" rebuilds the tree. The localised title is only painted.

#include "classdb/CollectionRecord.h"
#include "classdb/FactoryResource.h"
#include "platform/ui/CImageList.h"
#include "platform/ui/CTreeCtrl.h"
#include "whiteboard/library/views/CAutocomplectionCtrl.h"
#include "whiteboard/library/views/CImagePreviewCtrl.h"
#include "whiteboard/library/views/CMaterialCustomControl.h"
#include "whiteboard/library/views/CQuorPlusPagesCustomControl.h"
#include "whiteboard/library/views/CVideoPreviewCustomControl.h"
#include "whiteboard/library/views/LibraryViewHost.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"

#include <memory>
#include <vector>

class ResourceLibraryHost;

// The collection tree: a tree control with one folder picture that tells its parent
// WM_LIBRARY_SELECT_COLLECTION with the newly selected item.
class CCollectionCustomControl : public CWnd {
public:
    static constexpr UINT kTreeId = 8001;
    explicit CCollectionCustomControl(QString installFolder)
        : m_strInstallFolder(std::move(installFolder))
    {
    }
    bool Create(const RECT& rect, CWnd* parent, UINT id);
    CTreeCtrl& Tree() { return m_tree; }

protected:
    int OnCreate() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    QString m_strInstallFolder;
    CTreeCtrl m_tree;
    CImageList m_images;
};

// Fills the tree from the collections; handles[i] becomes the item of collections[i] (0 for
// one without a place). Selects and expands the first root.
void BuildCollectionTree(
    const std::vector<CollectionRecord>& collections, CTreeCtrl& tree, std::vector<HTREEITEM>& handles);

class CResourceLibraryDialog : public CLxBaseDialog, public LibraryViewHost {
public:
    static constexpr UINT IDC_CLOSE = 8108, IDC_ADD = 8109, IDC_SEARCH = 8110, IDC_TREE = 8100,
                          IDC_FILTER = 8107;

    // documentsFolder: the user's boardapp folder, which holds "LibraryDB.db" and "My Library".
    CResourceLibraryDialog(ResourceLibraryHost& host, QString installFolder, QString documentsFolder);
    ~CResourceLibraryDialog() override;

    bool CreatePanel(CWnd* owner);
    // Shown by the Window menu's command, with the focus on the tree; hidden by it again.
    void Toggle();
    // Back to the item view and hidden.
    void OnClosePreview();
    void OnAdd();
    void LoadTexts();

    CMaterialCustomControl& ItemView() { return *m_pItemView; }
    CQuorPlusPagesCustomControl& PageView() { return *m_pPageView; }
    CImagePreviewCtrl& PicturePreview() { return *m_pPicturePreview; }
    CVideoPreviewCustomControl& MediaPreview() { return *m_pMediaPreview; }
    CCollectionCustomControl& CollectionTree() { return m_tree; }
    CAutocomplectionCtrl& FilterBox() { return m_filter; }
    const std::vector<CollectionRecord>& Collections() const { return m_collections; }
    const QString& CurrentCollectionPath() const { return m_strCurrentPath; }
    int CurrentCollectionID() const { return m_nCurrentID; }
    QString LibraryFolder() const;
    const QString& Title() const { return m_strTitle; }

    // LibraryViewHost
    void InsertFile(const QString& path) override;
    void InsertDocumentPage(const QString& document, int page) override;
    bool ItemsDragOut() const override { return true; }
    std::vector<KeptGraphic> GraphicsToKeep() override;

    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnInitDialog() override;

protected:
    BOOL OnCopyData(CWnd* from, const COPYDATASTRUCT* data) override;
    void OnPaint(QPainter& dc) override;

private:
    void OpenDatabase();
    void LoadCollections();
    void SelectCollection(HTREEITEM item);
    // One of the item view, the page view and the two previews shows.
    void ShowOnly(CWnd& view);
    QString Picture(const QString& name) const;

    ResourceLibraryHost& m_host;
    QString m_strInstallFolder;
    QString m_strDocumentsFolder;
    CHoverPNGButton m_btnClose;
    CHoverPNGButton m_btnAdd;
    CHoverPNGButton m_btnSearch;
    CCollectionCustomControl m_tree;
    std::unique_ptr<CMaterialCustomControl> m_pItemView;
    std::unique_ptr<CQuorPlusPagesCustomControl> m_pPageView;
    std::unique_ptr<CImagePreviewCtrl> m_pPicturePreview;
    std::unique_ptr<CVideoPreviewCustomControl> m_pMediaPreview;
    CAutocomplectionCtrl m_filter;
    std::unique_ptr<DataAccess::CFactoryResource> m_pFactory;
    std::vector<CollectionRecord> m_collections;
    std::vector<HTREEITEM> m_treeItems; // per collection: its tree item
    QString m_strCurrentPath;
    int m_nCurrentID = -1;
    QString m_strTitle;
};
