#pragma once
// The region capture's selection window: layered with white as its colour key, so only the
// frame it draws shows; created hidden at start.

#include "platform/ui/CWnd.h"

namespace tray {

class CCaptureSelectionDialog : public CWnd {
public:
    bool CreateSelection();
};

} // namespace tray
