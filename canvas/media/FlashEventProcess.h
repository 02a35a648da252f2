#pragma once
// Forwards window messages (keys, focus, mouse) to a flash instance as plug-in events: the
// instance of a reader in management mode, else that of the parent flash dialog. Callers
// convert mouse positions into the movie's coordinates first.

#include "canvas/media/FlashPluginInterface.h"

class CFlashDlg;
class FlashReader;

class FlashEventProcess {
public:
    // Back to the state after construction.
    void Reset() { *this = FlashEventProcess(); }

    void SetFlashReader(FlashReader* reader) { flashReader = reader; }
    void SetParentFlashDlg(CFlashDlg* dialog) { parentFlashDlg = dialog; }
    void SetIsUseInManagement(bool management) { useInManagement = management; }
    void SendFlashEvent(unsigned message, unsigned wParam, long lParam);

private:
    NPEvent event{};
    FlashReader* flashReader = nullptr; // not owned
    CFlashDlg* parentFlashDlg = nullptr; // not owned
    bool useInManagement = false;
};
