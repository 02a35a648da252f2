#pragma once
// The screen capture's whole-screen overlay, almost transparent (constant alpha 1), created
// hidden at start; the region capture draws on it.

#include "platform/ui/CWnd.h"

namespace tray {

class CCaptureDialog : public CWnd {
public:
    // Covers the whole screen, layered with alpha 1, hidden.
    bool CreateOverlay();

    // The selection of the region capture: -1 while nothing is chosen.
    int m_nSelection = -1;
};

} // namespace tray
