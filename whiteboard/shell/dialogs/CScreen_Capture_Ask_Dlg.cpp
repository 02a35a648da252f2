/*
 * Asks a yes/no question with localised texts, in a topmost box. OnInitDialog centres it after the
 * base class has run, since the position is worked out from the window's actual size.
 */
#include "whiteboard/shell/dialogs/CScreen_Capture_Ask_Dlg.h"

#include "platform/ui/ScreenMetrics.h"
#include "support/strings/Langtable.h"
#include "support/strings/LocalText.h"

CScreen_Capture_Ask_Dlg::CScreen_Capture_Ask_Dlg()
    : CDialog(YesNoQuestionTemplate(QStringLiteral("Capture Background"), WS_EX_TOPMOST))
{
}

BOOL CScreen_Capture_Ask_Dlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetYesNoQuestionTexts(*this,
        LocalText(u"Transparency", u"CaptureBackground",
            u"Do you want to capture the screen as the background of the current page?"),
        LocalText(u"Transparency", u"CaptureBackgroundCap", u"Capture Background"));
    const RECT window = GetWindowRect();
    const SIZE screen = GetScreenSize();
    // On a screen 1920 wide, a dialog 400 wide goes to x = 760.
    MoveWindow((screen.cx - window.Width()) / 2, (screen.cy - window.Height()) / 2, window.Width(),
        window.Height(), true);
    return TRUE;
}
