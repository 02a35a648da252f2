#pragma once
// The picture export dialog (3009): the folder and file name, the page to export (the current
// page or all pages), the picture type and the size. OK checks the fields, asking to create a
// missing folder, and keeps the choice; each refusal says why and leaves the dialog open.

#include "platform/ui/CButton.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CEdit.h"
#include "whiteboard/shell/menu/PageExport.h"

#include <functional>
#include <optional>

class CExportImage : public CDialog {
public:
    enum : UINT {
        IDC_PAGES = 3000,
        IDC_FOLDER = 3004,
        IDC_BROWSE = 3005,
        IDC_FILE_NAME = 3006,
        IDC_TYPE = 3007,
        IDC_SIZE = 3008,
        IDC_LABEL_FOLDER = 462,
        IDC_LABEL_NAME = 475,
        IDC_LABEL_PAGES = 485,
        IDC_LABEL_TYPE = 487,
        IDC_LABEL_SIZE = 5107,
    };

    // The main window's title proposes the file names.
    explicit CExportImage(QString windowTitle);

    CEdit m_editFolder;
    CEdit m_editFileName;
    CComboBox m_comboPages;
    CComboBox m_comboType;
    CComboBox m_comboSize;
    // The folder browser; tests answer it. Empty when cancelled.
    std::function<QString(CWnd* owner, const QString& title)> m_pfnChooseFolder;

    // Set once OK was accepted.
    std::optional<ImageExportChoice> m_choice;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnPageChoice();
    void OnBrowse();

protected:
    void DoDataExchange() override;

private:
    QString m_strWindowTitle;
    QString m_strDefaultName;
};
