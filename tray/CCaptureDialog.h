#pragma once
// The tray launcher's region capture overlay over the shared one: a press and a release
// without any movement between them cancels the capture (instead of capturing the selection
// window's last rectangle), and every cancel gives the capture panel back.

#include "whiteboard/camera/recordcore/CCaptureDialog.h"
#include "whiteboard/camera/recordcore/CCaptureSelectionDialog.h"

#include <functional>

namespace tray {

// The selection window is the shared one as it is.
using CCaptureSelectionDialog = ::CCaptureSelectionDialog;

class CCaptureDialog : public ::CCaptureDialog {
public:
    explicit CCaptureDialog(CCaptureSelectionDialog& selection);

    // A drag given up (Escape, or a click that selected nothing).
    std::function<void()> m_pfnCancelled;

    void OnLButtonDown(UINT flags, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;

private:
    bool m_bMoved = false;
};

} // namespace tray
