#include "tray/CCaptureDialog.h"

#include "platform/ui/ScreenMetrics.h"

namespace tray {

bool CCaptureDialog::CreateOverlay()
{
    const SIZE size = GetScreenSize();
    const RECT screen{0, 0, size.cx, size.cy};
    if (!CreateEx(WS_EX_LAYERED | WS_EX_TOPMOST, QString(), QString(), WS_POPUP, screen, nullptr, 0))
        return false;
    SetLayeredWindowAttributes(0, 1, LWA_ALPHA);
    return true;
}

} // namespace tray
