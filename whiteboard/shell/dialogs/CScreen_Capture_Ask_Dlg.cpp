#include "whiteboard/shell/dialogs/CScreen_Capture_Ask_Dlg.h"

#include "platform/ui/ScreenMetrics.h"
#include "support/strings/Langtable.h"

namespace {

QString localText(const char16_t* section, const char16_t* key, const char16_t* defaultText)
{
    return QString::fromUtf16(zynGetString(section, key, defaultText));
}

DialogTemplate askTemplate()
{
    DialogTemplate t;
    t.title = QStringLiteral("Capture Background");
    t.rect = RECT{0, 0, 380, 130};
    t.style = WS_POPUP | WS_CAPTION;
    t.exStyle = WS_EX_TOPMOST;
    t.controls = {{CScreen_Capture_Ask_Dlg::IDC_TEXT, ControlKind::Static, RECT{16, 14, 364, 64}, {}, {}, {}},
        {IDOK, ControlKind::Button, RECT{100, 80, 180, 106}, QStringLiteral("Yes"), {}, {}},
        {IDCANCEL, ControlKind::Button, RECT{200, 80, 280, 106}, QStringLiteral("No"), {}, {}}};
    return t;
}

} // namespace

CScreen_Capture_Ask_Dlg::CScreen_Capture_Ask_Dlg()
    : CDialog(askTemplate())
{
}

BOOL CScreen_Capture_Ask_Dlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    GetDlgItem(IDC_TEXT)->SetWindowText(localText(u"Transparency", u"CaptureBackground",
        u"Do you want to capture the screen as the background of the current page?"));
    GetDlgItem(IDOK)->SetWindowText(localText(u"Transparency", u"Yes", u"Yes"));
    GetDlgItem(IDCANCEL)->SetWindowText(localText(u"Transparency", u"No", u"No"));
    SetWindowText(localText(u"Transparency", u"CaptureBackgroundCap", u"Capture Background"));
    const RECT window = GetWindowRect();
    const LONG width = window.right - window.left, height = window.bottom - window.top;
    const SIZE screen = GetScreenSize();
    MoveWindow((screen.cx - width) / 2, (screen.cy - height) / 2, width, height, true);
    return TRUE;
}
