#include "whiteboard/shell/dialogs/CMouseDialog.h"

#include "support/strings/Langtable.h"

namespace {

QString localText(const char16_t* section, const char16_t* key, const char16_t* defaultText)
{
    return QString::fromUtf16(zynGetString(section, key, defaultText));
}

DialogTemplate mouseTemplate()
{
    DialogTemplate t;
    t.title = QStringLiteral("Warning");
    t.rect = RECT{0, 0, 380, 130};
    t.style = WS_POPUP | WS_CAPTION;
    t.controls = {{CMouseDialog::IDC_TEXT, ControlKind::Static, RECT{16, 14, 364, 64}, {}, {}, {}},
        {IDOK, ControlKind::Button, RECT{100, 80, 180, 106}, QStringLiteral("Yes"), {}, {}},
        {IDCANCEL, ControlKind::Button, RECT{200, 80, 280, 106}, QStringLiteral("No"), {}, {}}};
    return t;
}

} // namespace

CMouseDialog::CMouseDialog()
    : CDialog(mouseTemplate())
{
}

BOOL CMouseDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The texts of the data exchange: the controls exist only from here on.
    GetDlgItem(IDC_TEXT)->SetWindowText(localText(u"Transparency", u"DeleteBackground",
        u"Switching to mouse mode will delete the background.  Do you want to continue?"));
    GetDlgItem(IDOK)->SetWindowText(localText(u"Transparency", u"Yes", u"Yes"));
    GetDlgItem(IDCANCEL)->SetWindowText(localText(u"Transparency", u"No", u"No"));
    SetWindowText(localText(u"Transparency", u"Warning", u"Warning"));
    const RECT window = GetWindowRect();
    MoveWindow(window.left, 0, window.right - window.left, window.bottom - window.top, true);
    return TRUE;
}
