#include "tray/CCaptureSelectionDialog.h"

namespace tray {

bool CCaptureSelectionDialog::CreateSelection()
{
    if (!CreateEx(
            WS_EX_LAYERED | WS_EX_TOPMOST, QString(), QString(), WS_POPUP, RECT{0, 0, 1, 1}, nullptr, 0))
        return false;
    // White (red, green and blue 255) is the colour key.
    SetLayeredWindowAttributes(0x00FFFFFF, 255, LWA_COLORKEY);
    return true;
}

} // namespace tray
