/*
 * Works out a dialog's centred position from window rectangles and moves it there, keeping its
 * size and stacking order.
 */
#include "manager/DialogPlacement.h"

#include "platform/ui/CWnd.h"
#include "platform/ui/ScreenMetrics.h"

void CentreOverOwner(CWnd& dialog)
{
    const RECT own = dialog.GetWindowRect();
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    RECT area{0, 0, GetScreenSize().cx, GetScreenSize().cy};
    if (CWnd* owner = dialog.GetParent())
        area = owner->GetTopLevelParent()->GetWindowRect();
    // An owner spanning 200 to 1200 and a dialog 400 wide give 200 + (1000 - 400) / 2 = 500.
    dialog.SetWindowPos(nullptr, area.left + (area.right - area.left - width) / 2,
        area.top + (area.bottom - area.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}
