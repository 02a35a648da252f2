/*
 * Asks for a class name in a small dialog and lets the model judge it before closing. The mode
 * given to the constructor picks the caption and starting text in OnInitDialog, and tells the
 * check in OnOK whether the name belongs to a rename. Nothing in the model's class list is changed
 * here; the caller takes m_strClassName and acts on it.
 */
#include "manager/CInputClassNameDlg.h"

#include "manager/ClassEditorModel.h"
#include "manager/ClassManagementText.h"
#include "manager/DialogPlacement.h"
#include "platform/ui/MessageBox.h"

namespace {

DialogTemplate nameTemplate()
{
    DialogTemplate t;
    t.title = QStringLiteral("Class Name");
    t.rect = RECT{0, 0, 320, 130};
    t.style = WS_POPUP | WS_CAPTION;
    t.controls = {
        {1038, ControlKind::Static, RECT{14, 14, 306, 34},
            ClassManagementText(u"EnterClassName", u"Please enter class name:"), {}, {}},
        {CInputClassNameDlg::IDC_NAME, ControlKind::Edit, RECT{14, 40, 306, 64}, {}, {}, {}},
        {IDOK, ControlKind::Button, RECT{130, 86, 212, 114}, ClassManagementText(u"OK", u"OK"), {}, {}},
        {IDCANCEL, ControlKind::Button, RECT{224, 86, 306, 114}, ClassManagementText(u"Cancel", u"Cancel"),
            {}, {}},
    };
    return t;
}

} // namespace

// Keeps a reference to the model, which therefore has to outlive the dialog.
CInputClassNameDlg::CInputClassNameDlg(ClassEditorModel& model, int renameMode)
    : CDialog(nameTemplate())
    , m_model(model)
    , m_nRenameMode(renameMode)
{
}

void CInputClassNameDlg::DoDataExchange()
{
    DDX_Control(IDC_NAME, m_name);
}

BOOL CInputClassNameDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CentreOverOwner(*this);
    QString caption;
    if (m_nRenameMode != 0) {
        const auto& entries = m_model.ClassEntries();
        const int selected = m_model.m_nSelectedClass;
        // The selected index is tested against the list: with three classes 0 to 2 are taken,
        // while -1 or 3 gives an empty starting name.
        m_strClassName = selected >= 0 && selected < int(entries.size())
            ? entries[selected].record.GetClassName()
            : QString();
        caption = ClassManagementText(u"EditClass", u"Edit a Class");
    } else {
        m_strClassName = m_model.ProposedClassName();
        caption = ClassManagementText(u"AddClass", u"Add a Class");
    }
    SetWindowText(caption);
    m_name.SetWindowText(m_strClassName);
    // Selects the whole text, so that typing replaces the proposed name at once.
    m_name.SetSel(0, -1);
    m_name.SetFocus();
    return TRUE;
}

void CInputClassNameDlg::OnOK()
{
    m_strClassName = m_name.GetWindowText();
    // The check answers a message when it refuses and nothing when it accepts. After a refusal the
    // dialog stays open with the typed text, and m_strClassName already holds that text, so the
    // field is an accepted name only after IDOK.
    if (const auto refusal = m_model.CheckClassName(m_strClassName, m_nRenameMode != 0)) {
        MessageBox(this, *refusal, QString(), MB_OK);
        return;
    }
    EndDialog(IDOK);
}
