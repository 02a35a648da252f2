#pragma once
// The open dialog of a page background picture: the program's file dialog with a panel below
// it that shows the picture under the cursor in the four background modes (Stretch 0, Center 1,
// Fit 2, Tile 3), a radio beside each to choose the mode, and the page range (1 all pages,
// 2 the current page). A file that is no picture shows the default picture
// "\ToolBarDialogImage\CounterPanelImage\flower.jpg" in all four.
//
// An answer file of the tests (SUITE_FILE_DIALOG_ANSWERS) answers only the path: the choice is
// then the one the panel starts with, Stretch on the current page.

#include "platform/ui/CButton.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CStatic.h"
#include "platform/ui/FileChooser.h"
#include "whiteboard/shell/controls/drawing/CButtonImageStyle.h"

#include <QString>
#include <memory>

class CImagePreviewFileDlg {
public:
    // The preview panel's controls (child template 8094).
    static constexpr UINT IDD_PREVIEW = 8094;
    static constexpr UINT IDC_FIT = 8106;
    static constexpr UINT IDC_TILE = 8097;
    static constexpr UINT IDC_CENTER = 8105;
    static constexpr UINT IDC_STRETCH = 8104;
    static constexpr UINT IDC_RADIO_FIT = 8101;
    static constexpr UINT IDC_RADIO_TILE = 8103;
    static constexpr UINT IDC_RADIO_CENTER = 8100;
    static constexpr UINT IDC_RADIO_STRETCH = 8102;
    static constexpr UINT IDC_PAGE_RANGE = 5105;

    static constexpr int kAllPages = 1;
    static constexpr int kCurrentPage = 2;

    CImagePreviewFileDlg(CWnd* owner, QString installFolder);
    ~CImagePreviewFileDlg();

    // IDOK with the chosen path, range and mode, else IDCANCEL. Copies the range and mode into
    // the program-wide values.
    int DoModal();
    QString GetPathName() const { return m_strPath; }
    int PageRange() const { return m_nPageRange; }
    int Mode() const { return m_nMode; }

    // What the background commands read after a run.
    static int s_nChosenPageRange;
    static int s_nChosenMode;

    // What the file chooser is asked.
    const FileChooserRequest& Request() const { return m_request; }
    QString DefaultPicture() const;

    class PreviewPanel;
    // The panel of the dialog being shown; null before and after.
    PreviewPanel* Panel() const { return m_pPanel.get(); }

private:
    QWidget* MakePanel(QWidget* fileDialog);

    QString m_strInstallFolder;
    FileChooserRequest m_request;
    std::unique_ptr<PreviewPanel> m_pPanel;
    QString m_strPath;
    int m_nPageRange = kCurrentPage;
    int m_nMode = 0;
};

class CImagePreviewFileDlg::PreviewPanel : public CDialog {
public:
    explicit PreviewPanel(CImagePreviewFileDlg& owner);

    // Shows the selection (at most 260 characters of its path) in the four previews, or the
    // default picture when it names no picture file that exists.
    void OnSelectionChange(const QString& path);
    CButtonImageStyle& Preview(int mode);
    CComboBox& PageRangeBox() { return m_cbPageRange; }

protected:
    void DoDataExchange() override;
    BOOL OnInitDialog() override;

private:
    void SetMode(int mode);
    void ShowPicture(const QString& path);

    CImagePreviewFileDlg& owner_;
    CButtonImageStretchStyle m_btnStretch;
    CButtonImageTileStyle m_btnTile;
    CButtonImageCenterStyle m_btnCenter;
    CButtonImageFitStyle m_btnFit;
    CComboBox m_cbPageRange;
    CButton m_radioStretch, m_radioCenter, m_radioFit, m_radioTile;
};
