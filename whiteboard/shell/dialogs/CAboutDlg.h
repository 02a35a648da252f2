#pragma once
// The About dialog: the product and maker logos on a white field, the product's name,
// version, description, rights notice and legal warning (translated where the string file
// has them), and the legal text from the install image's Config folder. A missing logo or
// legal text leaves that part empty.

#include "platform/richtext/CRichEditCtrl.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CDialog.h"
#include "whiteboard/shell/controls/text/CStaticTrans.h"

#include <QImage>
#include <filesystem>
#include <memory>

class CAboutDlg : public CDialog {
public:
    static constexpr UINT IDD = 1076;
    static constexpr UINT IDC_DESCRIPTION = 5095, IDC_VERSION_DATE = 5096, IDC_PRODUCT_INFO = 5097,
                          IDC_RIGHTS = 5127, IDC_PRODUCT_NAME = 5129, IDC_VERSION_LABEL = 5093,
                          IDC_WARNING = 5130, IDC_LEGAL_TEXT = 5092;

    explicit CAboutDlg(std::filesystem::path installFolder);
    ~CAboutDlg() override;

    CStaticTrans m_strDescription;
    CStaticTrans m_strVersionDate;
    CStaticTrans m_strProductInfo;
    CStaticTrans m_strRights;
    CStaticTrans m_strProductName;
    CStaticTrans m_strVersionLabel;
    CStaticTrans m_strWarning;
    CButton m_btnClose;
    CRichEditCtrl m_editLegal;
    std::unique_ptr<QImage> m_pProductLogo;
    std::unique_ptr<QImage> m_pMakerLogo;

    BOOL OnInitDialog() override;
    // Each text from section "CopyRightString", its own text as the default.
    void ApplyTexts();

protected:
    void DoDataExchange() override;
    void OnPaint(QPainter& dc) override;

private:
    void SetTextColours();
    void StreamLegalText();

    std::filesystem::path m_installFolder;
};
