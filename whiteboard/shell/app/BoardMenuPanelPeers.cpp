#include "whiteboard/shell/app/BoardMenuPanelPeers.h"

#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/menu/CMenuDialog.h"

void BoardMenuPanelPeers::EnterNormalMode()
{
    if (CMenuDialog* menu = app_.GetMenuDialog())
        menu->OnNormalMode();
    if (CWnd* transparent = app_.m_panels.transparentDialog; transparent && transparent->IsWindowVisible())
        transparent->ShowWindow(SW_HIDE);
}

void BoardMenuPanelPeers::ShowCapturePanel()
{
    CWnd* panel = app_.m_panels.capturePanel;
    if (!panel || !panel->GetSafeHwnd()) {
        PendingMenuPanelPeers::ShowCapturePanel();
        return;
    }
    panel->ShowWindow(SW_SHOW);
    panel->Invalidate(true);
}
