/*
 * Lets the user pick a class from a combo box and hands the pick to the CManagementDB on OK.
 * OnInitDialog builds the combo box and FillClassCombo fills it, while OnOK turns the selected
 * entry back into a class index, so both must agree that entry 0 stands for no class.
 */
#include "whiteboard/response/votedialogs/CChooseClassDialog.h"

#include "support/strings/LocalText.h"
#include "whiteboard/response/database/CManagementDB.h"
#include "whiteboard/response/votedialogs/DialogPlace.h"

namespace {

DialogTemplate chooserTemplate()
{
    DialogTemplate t;
    t.title = QStringLiteral("Choose Class Dialog");
    t.rect = RECT{0, 0, 300, 124};
    t.style = WS_POPUP | WS_CAPTION;
    t.controls = {{CChooseClassDialog::IDC_PROMPT, ControlKind::Static, RECT{16, 14, 284, 34}, {}, {}, {}},
        {IDOK, ControlKind::Button, RECT{62, 82, 142, 108}, QStringLiteral("OK"), {}, {}},
        {IDCANCEL, ControlKind::Button, RECT{158, 82, 238, 108}, QStringLiteral("Cancel"), {}, {}}};
    return t;
}

QString chooserText(const char16_t* key)
{
    return LocalText(u"CChooseClassDialog", key, key);
}

} // namespace

CChooseClassDialog::CChooseClassDialog(CManagementDB* classes)
    : CDialog(chooserTemplate())
    , m_pClasses(classes)
{
}

CChooseClassDialog::~CChooseClassDialog() = default;

BOOL CChooseClassDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    CentreOnScreen(*this, SIZE{Template().rect.right, Template().rect.bottom});
    SetWindowText(chooserText(u"Choose Class Dialog"));
    GetDlgItem(IDC_PROMPT)->SetWindowText(chooserText(u"Please select the Class") + QStringLiteral(" :"));
    GetDlgItem(IDOK)->SetWindowText(chooserText(u"OK"));
    GetDlgItem(IDCANCEL)->SetWindowText(chooserText(u"Cancel"));
    // The template has no combo box, so it is created here and must exist before FillClassCombo
    // runs.
    m_cbClass.Create(CBS_DROPDOWNLIST | WS_VISIBLE, RECT{16, 40, 284, 64}, this, IDC_CLASS);
    FillClassCombo();
    return TRUE;
}

void CChooseClassDialog::FillClassCombo()
{
    m_cbClass.ResetContent();
    m_cbClass.AddString(chooserText(u"No Selection"));
    // Without classes this leaves before SetCurSel, so one entry is listed but none is selected.
    if (!m_pClasses || m_pClasses->Classes().empty())
        return;
    for (const QString& name : m_pClasses->GetClassNames())
        m_cbClass.AddString(name);
    m_cbClass.SetCurSel(0);
}

void CChooseClassDialog::OnOK()
{
    if (m_pClasses) {
        const int chosen = m_cbClass.GetCurSel();
        // The size is read now, not when the box was filled. With two classes, entry 2 becomes
        // index 1, while entry 3 would be out of range and become -1.
        const int count = int(m_pClasses->Classes().size());
        // "No Selection", nothing selected or an entry the list no longer holds: no class.
        m_pClasses->SelectClass(chosen > 0 && chosen <= count ? chosen - 1 : -1);
    }
    EndDialog(IDOK);
}
