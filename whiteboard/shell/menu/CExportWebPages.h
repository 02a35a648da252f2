#pragma once
// The web-page export dialog (3121): the destination folder and the pages (all, the current
// page or a typed selection such as "1,2,4-7"). OK checks the folder, asking to create a
// missing one, and the selection; each refusal says why and leaves the dialog open.

#include "platform/ui/CButton.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CEdit.h"
#include "whiteboard/shell/menu/PageExport.h"

#include <functional>
#include <optional>

class CExportWebPages : public CDialog {
public:
    enum : UINT {
        IDC_LABEL_FOLDER = 462,
        IDC_LABEL_RANGE = 475,
        IDC_FOLDER = 5106,
        IDC_SELECTION_MODE = 5107,
        IDC_ALL = 5108,
        IDC_CURRENT = 5109,
        IDC_BROWSE = 5110,
        IDC_SELECTION = 5111,
        IDC_EXAMPLE = 5112,
    };

    // pageCount: the pages of the document the selection is read against; a negative count
    // (no document shown) makes every selection invalid.
    explicit CExportWebPages(int pageCount);

    CEdit m_editFolder;
    CEdit m_editSelection;
    CButton m_radioAll;
    CButton m_radioCurrent;
    CButton m_radioSelection;
    // The folder browser; tests answer it. Empty when cancelled.
    std::function<QString(CWnd* owner, const QString& title)> m_pfnChooseFolder;

    // Set once OK was accepted.
    std::optional<WebExportChoice> m_choice;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnBrowse();
    // 0 all pages, 1 the current page, 2 the selection.
    void SetMode(int mode);
    int Mode() const { return m_nMode; }

protected:
    void DoDataExchange() override;

private:
    int m_nPageCount;
    int m_nMode = 0;
};
