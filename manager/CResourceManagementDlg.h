#pragma once
// The "My Library" page of the class manager: the collection tree on the left, the materials of
// the chosen collection on the right (the whiteboard's item view), and in their place while one
// is open the picture, media or document preview. Buttons add and remove collections and
// materials; collections are renamed in the tree. It edits the library the whiteboard's
// "Resource Library" window shows (Documents/boardapp: "LibraryDB.db" and the "My Library"
// folders) and tells that window of every change.

#include "classdb/CollectionRecord.h"
#include "classdb/FactoryResource.h"
#include "manager/CCollectionCustomControl.h"
#include "whiteboard/library/views/LibraryViewHost.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

class CClassmanagerApp;
class CImagePreviewCtrl;
class CMaterialCustomControl;
class CQuorPlusPagesCustomControl;
class CVideoPreviewCustomControl;
class MaterialIntake;

class CResourceManagementDlg : public CLxBaseDialog, public LibraryViewHost {
public:
    static constexpr UINT IDD = 1088;
    static constexpr UINT IDC_COLLECTION = 2000, IDC_MATERIAL = 2001, IDC_VIDEO_PREVIEW = 2002,
                          IDC_KBX_PREVIEW = 2002, IDC_IMAGE_PREVIEW = 2003;
    static constexpr UINT IDC_ADD_COLLECTION = 1052, IDC_REMOVE_COLLECTION = 1053, IDC_HIDDEN = 1054,
                          IDC_ADD_MATERIAL = 1055, IDC_REMOVE_MATERIAL = 1056;

    explicit CResourceManagementDlg(CClassmanagerApp& app);
    ~CResourceManagementDlg() override;

    bool Create(CWnd* parent);
    BOOL OnInitDialog() override;
    void OnOK() override { }
    // Esc: closes the open preview; the page itself stays.
    void OnCancel() override;

    void OnSelectCollection(HTREEITEM item);
    void OnReloadCollections();
    void OnRenameCollection(HTREEITEM item, CollectionRecord& renamed);
    void OnAddCollection();
    void OnRemoveCollection();
    void OnAddMaterial();
    void OnRemoveMaterial();
    void OnShowVideo(const QString& path);
    void OnCloseVideo();
    void OnShowImage(const QString& path);
    void OnCloseImage();
    void OnShowDocument(const QString& path);
    void OnCloseDocument();
    // The whiteboard changed the files of the collection at folder: the material view reloads
    // when that is the current collection.
    void OnLibraryFolderChanged(const QString& folder);

    // The library root (Documents/boardapp) and what the page shows.
    const QString& LibraryRoot() const;
    const QString& InstallFolder() const;
    MaterialIntake& Intake() { return *m_pIntake; }
    DataAccess::CFactoryResource* Factory() const { return m_pFactory.get(); }
    const std::vector<CollectionRecord>& Collections() const { return m_collections; }
    // The record of a tree item; null for none.
    const CollectionRecord* RecordOfItem(HTREEITEM item) const;
    HTREEITEM ItemOfCollection(int id) const;
    const QString& CurrentFolder() const { return m_strCurFolder; }
    int CurrentCollectionID() const { return m_nCurCollectionID; }
    CCollectionCustomControl& CollectionControl() { return m_collection; }
    CMaterialCustomControl& MaterialView() { return *m_pMaterial; }
    CVideoPreviewCustomControl& VideoPreview() { return *m_pVideoPreview; }
    CQuorPlusPagesCustomControl& DocumentPreview() { return *m_pKbxPreview; }
    CImagePreviewCtrl& ImagePreview() { return *m_pImagePreview; }
    CHoverPNGButton& Button(UINT id);
    // The folder of a collection: root + stored Directory + Title; empty when a name would lead
    // out of the library.
    QString FolderOf(const CollectionRecord& record) const;

    // LibraryViewHost: a double-clicked material is previewed; the page has no board to put
    // anything on, and nothing drags out of it.
    std::vector<KeptGraphic> GraphicsToKeep() override { return {}; }
    void InsertFile(const QString& path) override;
    void InsertDocumentPage(const QString&, int) override { }
    bool ItemsDragOut() const override { return false; }

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void DoDataExchange() override;
    void OnDestroy() override;
    // Timer 0: a flash thumbnail's plug-in ends.
    void OnTimer(UINT_PTR id) override;

private:
    // The selected collection: its record's place, absolute parent folder and title.
    struct Selection {
        HTREEITEM item;
        CollectionRecord record;
        QString parentFolder; // root + Directory
    };
    std::optional<Selection> SelectedCollection() const;
    // The selected collection's folder exists (the root's is made again); a vanished other one
    // is reported and removed, and nothing more happens.
    bool CollectionFolderUsable(const Selection& selection);
    // "Are you sure to remove the file(s)?": OK goes on.
    bool ConfirmRemoval();
    void OpenLibrary();
    void CreateLibraryTables(const QString& path);
    void ReadCollections();
    void FillTree();
    void CreateButtons();
    void EnableButtons(bool enable);
    void ShowMaterialViewInsteadOf(CWnd& preview);
    QString Text(const char16_t* key, const char16_t* english) const;
    // A name is being typed in the tree or a material list: the key's control takes every key.
    bool EditingText(MSG* msg);
    HWND MainWindow();

    CClassmanagerApp& m_app;
    CCollectionCustomControl m_collection;
    std::unique_ptr<CMaterialCustomControl> m_pMaterial;
    std::unique_ptr<CVideoPreviewCustomControl> m_pVideoPreview;
    std::unique_ptr<CQuorPlusPagesCustomControl> m_pKbxPreview;
    std::unique_ptr<CImagePreviewCtrl> m_pImagePreview;
    std::unique_ptr<DataAccess::CFactoryResource> m_pFactory;
    std::vector<CollectionRecord> m_collections;
    std::vector<HTREEITEM> m_treeItems; // per collection: its tree item
    QString m_strCurFolder;
    int m_nCurCollectionID = -1;
    std::array<CHoverPNGButton, 5> m_buttons; // 1052 to 1056
    std::unique_ptr<MaterialIntake> m_pIntake;
};
