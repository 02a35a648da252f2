/*
 * Passes the text of one edit field to FreeRotateCommand on OK and reports a rotation through a
 * callback. The owner sets both callbacks; m_pfnRotated may stay unset.
 */
#include "whiteboard/view/dialogs/CRotateDialog.h"

#include "whiteboard/view/dialogs/FreeRotateCommand.h"

namespace {

DialogTemplate rotateTemplate()
{
    DialogTemplate t;
    t.title = QStringLiteral("Free Rotate");
    t.rect = RECT{0, 0, 220, 90};
    t.style = WS_POPUP | WS_CAPTION;
    t.controls = {{CRotateDialog::IDC_ANGLE, ControlKind::Edit, RECT{16, 14, 204, 40}, {}, {}, {}},
        {IDOK, ControlKind::Button, RECT{30, 52, 106, 78}, QStringLiteral("OK"), {}, {}},
        {IDCANCEL, ControlKind::Button, RECT{114, 52, 190, 78}, QStringLiteral("Cancel"), {}, {}}};
    return t;
}

} // namespace

CRotateDialog::CRotateDialog()
    : CLxBaseDialog(rotateTemplate())
{
    AddCommandHandler(IDOK, [this] { OnOK(); });
    AddCommandHandler(IDCANCEL, [this] { OnCancel(); });
}

void CRotateDialog::DoDataExchange()
{
    DDX_Control(IDC_ANGLE, m_angle);
}

BOOL CRotateDialog::OnInitDialog()
{
    CLxBaseDialog::OnInitDialog();
    m_angle.SetLimitText(3);
    m_angle.SetWindowText(QStringLiteral("0"));
    return TRUE;
}

void CRotateDialog::OnOK()
{
    if (!m_pfnCurrentView)
        return;
    CQuorNoteView* view = m_pfnCurrentView();
    // Apply returns false for a null view, so m_pfnRotated gets a valid one. True does not mean
    // that something turned: an empty selection gives true as well.
    if (FreeRotateCommand::Apply(view, m_angle.GetWindowText()) && m_pfnRotated)
        m_pfnRotated(view);
}
