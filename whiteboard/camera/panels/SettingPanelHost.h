#pragma once
// The camera panel's settings side panel, which each program that shows the camera panel makes
// its own: the camera panel opens, closes and docks it through this, whatever it edits.

#include "whiteboard/camera/panels/PanelDocking.h"

class CLxBaseDialog;
class CWnd;

class SettingPanelHost {
public:
    virtual ~SettingPanelHost() = default;

    // The side panel's window.
    virtual CLxBaseDialog& SettingPanel() = 0;
    // Where it is docked beside the camera panel.
    virtual DockSide& SettingDockState() = 0;
    // Before it opens: the stored values into its controls.
    virtual void LoadSettings() = 0;
    // Another side panel opens: it closes as OK does, keeping what the user set.
    virtual void CloseKeepingSettings() = 0;
    // The user dragged it: it docks at the camera panel's side or floats.
    virtual void SettingPanelMoved(const CWnd* cameraPanel) = 0;
};
