#pragma once
// The select panel's decisions, without its window: which of its three mode buttons shows
// pressed, and what its Select button does to the current view's page (the spotlight and the
// screen shade go off). The spotlight and screen-shade buttons run the menu panel's commands,
// which set the mode themselves.

#include "platform/base/WinTypes.h"

class ToolPanelHost;

class SelectPanelCommands {
public:
    enum Mode : BYTE { SelectMode = 0, SpotlightMode = 1, VisorMode = 2 };

    explicit SelectPanelCommands(ToolPanelHost& host)
        : m_host(host)
    {
    }

    bool ModePressed(Mode mode) const { return mode == SelectPanelMode; }
    // The select tool becomes current; the mode the caller shows is SelectMode.
    void OnSelect();
    void OnSpotlight();
    void OnScreenVisor();

    BYTE SelectPanelMode = SelectMode;

private:
    ToolPanelHost& m_host;
};
