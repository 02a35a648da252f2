/*
 * Asks a yes/no question with localised texts and moves its box to the top of the screen. Texts
 * and position are set in OnInitDialog, after the base class has run.
 */
#include "whiteboard/shell/dialogs/CMouseDialog.h"

#include "support/strings/Langtable.h"
#include "support/strings/LocalText.h"

CMouseDialog::CMouseDialog()
    : CDialog(YesNoQuestionTemplate(QStringLiteral("Warning"), 0))
{
}

BOOL CMouseDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The texts of the data exchange: the controls exist only from here on.
    SetYesNoQuestionTexts(*this,
        LocalText(u"Transparency", u"DeleteBackground",
            u"Switching to mouse mode will delete the background.  Do you want to continue?"),
        LocalText(u"Transparency", u"Warning", u"Warning"));
    // Only the top changes, to 0; left edge and size stay.
    const RECT window = GetWindowRect();
    MoveWindow(window.left, 0, window.Width(), window.Height(), true);
    return TRUE;
}
