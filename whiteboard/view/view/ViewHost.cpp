/*
 * Wraps the caller's menu in a temporary CMyMenu just for the pop-up, detaches it before the
 * wrapper is destroyed, and returns the chosen command.
 */
#include "whiteboard/view/view/ViewHost.h"

#include "whiteboard/shell/menu/CMyMenu.h"
#include "whiteboard/view/view/CQuorNoteView.h"

UINT ViewHost::TrackContextMenu(MenuTree& menu, POINT screen, CQuorNoteView* owner)
{
    CMyMenu shown(LanguageId());
    shown.SetCheckImage(CMyMenu::CheckPicture(InstallFolder()));
    shown.Attach(&menu);
    shown.MakeOwnerDraw();
    const UINT chosen = shown.TrackPopupMenu(screen.x, screen.y, owner);
    shown.Detach();
    return chosen;
}
