#pragma once
// The page import dialog (6464): a Look In tab that browses for a whiteboard document and a
// Favorites tab of documents kept in "Template/MyFavorsList.txt" under the program's data
// folder; the chosen document's pages as thumbnails; Import puts the selected page, Import All
// every page, after the board's current page (Import All with "Replace Current Document" opens
// the document instead). Imported pages are copies, prepared as the board prepares its own.

#include "platform/ui/CButton.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CImageList.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/CListCtrl.h"
#include "platform/ui/CTabCtrl.h"

#include <QString>
#include <filesystem>
#include <memory>
#include <vector>

class CQuorNoteApp;
class LxDocument;

class CImportFileDialog : public CDialog {
public:
    static constexpr UINT IDD = 6464;
    enum : UINT {
        IDC_CLOSE = 8,
        IDC_THUMBNAILS = 7220,
        IDC_TABS = 7260,
        IDC_BROWSE = 7261,
        IDC_PATH = 7263,
        IDC_IMPORT = 7265,
        IDC_FAVOURITES = 7266,
        IDC_ADD_FAVOURITE = 7267,
        IDC_REMOVE = 7268,
        IDC_PREVIEW = 7269,
        IDC_IMPORT_ALL = 7270,
        IDC_REPLACE = 7271,
        IDC_FILE_LABEL = 8183,
    };
    // The dialog's and the thumbnails' background.
    static constexpr COLORREF kBackground = RGB(237, 235, 218);

    explicit CImportFileDialog(CQuorNoteApp& app);
    ~CImportFileDialog() override;

    CTabCtrl m_tabs;
    CEdit m_editPath;
    CListBox m_listFavourites;
    CListCtrl m_listThumbnails;
    CButton m_btnImport;
    CButton m_btnImportAll;
    CButton m_btnAddFavourite;
    CButton m_btnPreview;
    CButton m_btnRemove;
    CButton m_checkReplace;

    BOOL OnInitDialog() override;
    void OnTabChanged();
    void OnBrowse();
    void OnImport();
    void OnImportAll();
    void OnAddFavourite();
    void OnRemoveFavourite();
    void OnPreviewFavourite();
    void OnFavouriteChosen();
    void OnThumbnailClick();
    // Writes the favourites and ends the dialog.
    void OnCloseDialog();

    bool IsLoaded() const { return m_bLoaded; }
    LxDocument* Preview() const { return m_pPreview.get(); }
    std::filesystem::path FavouritesFile() const;

protected:
    void DoDataExchange() override;
    void OnClose() override;
    BOOL OnEraseBkgnd(QPainter& dc) override;
    void OnPaint(QPainter& dc) override;

private:
    // Reads path as the preview; false (the previous preview kept when the file cannot be
    // opened) when it cannot be read or has no page.
    bool LoadPreview(const QString& path);
    void ShowLoadResult(bool loaded);
    void FillThumbnails();
    // Copies of the preview's pages at indexes, after the board's current page, one undo step
    // each under caption (one for all when grouped).
    void ImportPages(const std::vector<int>& indexes, const QString& caption, bool grouped);
    void BringBoardToFront();

    CQuorNoteApp& app_;
    std::unique_ptr<LxDocument> m_pPreview;
    bool m_bLoaded = false;
    QString m_strLoadedPath;
    CImageList m_thumbnails;
};
