#pragma once
// What the property panel asks of the running program beyond its commands' needs: the
// colour dialog, its message box, whether the main frame takes input, and the flag that
// records the panel as shown. The program installs its own. UI thread only.

#include "platform/base/WinTypes.h"
#include "whiteboard/view/property/PropertyChangeHost.h"

#include <QString>
#include <optional>

class PropertyPanelHost : public PropertyChangeHost {
public:
    // The system colour dialog, opened on initial (0xRRGGBB) with its full form; the chosen
    // colour, or nothing when cancelled.
    virtual std::optional<DWORD> ChooseColor(DWORD initial) = 0;
    virtual void ShowMessage(const QString& text) = 0;
    // While the main frame exists and is disabled (a modal dialog runs) the colour dialog stays shut.
    virtual bool MainFrameDisabled() = 0;
    // The close button hid the panel.
    virtual void PanelClosed() = 0;
};
