/*
 * Asks a yes/no question with localised texts, in a topmost box. OnInitDialog passes the window's
 * actual width to Placement, so the move follows the base class's initialisation.
 */
#include "whiteboard/shell/dialogs/CSwitchToTransDialog.h"

#include "platform/ui/ScreenMetrics.h"
#include "support/strings/Langtable.h"
#include "support/strings/LocalText.h"

CSwitchToTransDialog::CSwitchToTransDialog()
    : CDialog(YesNoQuestionTemplate(QStringLiteral("Warning"), WS_EX_TOPMOST))
{
}

POINT CSwitchToTransDialog::Placement(const RECT& workArea, LONG dialogWidth)
{
    // A dialog wider than the work area gets a negative x: 800 and 1000 give -100.
    return POINT{(workArea.Width() - dialogWidth) / 2, 100};
}

BOOL CSwitchToTransDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetYesNoQuestionTexts(*this,
        LocalText(u"Transparency", u"SwitchingToVirtualTransparency",
            u"Switching to Virtual Transparency  mode will delete the background.  Do you want to continue?"),
        LocalText(u"Transparency", u"Warning", u"Warning"));
    const RECT window = GetWindowRect();
    const POINT at = Placement(GetWorkArea(), window.Width());
    MoveWindow(at.x, at.y, window.Width(), window.Height(), false);
    return TRUE;
}
