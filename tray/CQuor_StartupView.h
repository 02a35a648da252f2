#pragma once
// The empty view of the hidden frame: its one job is the guard timer that keeps the frame out
// of sight after start-up.

#include "platform/ui/CWnd.h"

namespace tray {

class CQuor_StartupView : public CWnd {
public:
    static constexpr UINT_PTR kGuardTimer = 1;
    static constexpr UINT kGuardMs = 2000;

    explicit CQuor_StartupView(CWnd& frame);

    bool CreateView();

protected:
    void OnTimer(UINT_PTR id) override;

private:
    CWnd& m_frame;
};

} // namespace tray
