/*
 * Builds a captioned box from a template alone: one fixed text and an OK button. It adds no
 * command handlers, so what OK does is left to CDialog and the IDOK id.
 */
#include "whiteboard/shell/dialogs/CProject_Warning_Dialog.h"

namespace {

DialogTemplate warningTemplate()
{
    DialogTemplate t;
    t.title = QStringLiteral("boardapp");
    t.rect = RECT{0, 0, 360, 110};
    t.style = WS_POPUP | WS_CAPTION;
    t.controls = {{CProject_Warning_Dialog::IDC_TEXT, ControlKind::Static, RECT{16, 14, 344, 50},
                      QStringLiteral("Too many windows are open. Please close one or more windows."), {}, {}},
        {IDOK, ControlKind::Button, RECT{140, 66, 220, 92}, QStringLiteral("OK"), {}, {}}};
    return t;
}

} // namespace

CProject_Warning_Dialog::CProject_Warning_Dialog()
    : CDialog(warningTemplate())
{
}
