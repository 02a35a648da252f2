#pragma once
// What the property panel shows, decided without a window: nothing selected, the current
// tool's template; one graphic, its own properties; several, the values they all share with
// the others left blank; then the lock rules of the first selected graphic. The panel calls
// the rule the refresh names and applies the display it gets.

#include "whiteboard/view/property/PropertyDisplay.h"

#include <QString>
#include <vector>

class Graphic;
struct GraphicTemplate;

struct PropertyContext {
    PropertyTab tab = PropertyTab::Colour;
    int toolId = 0;
    // The current tool's current template; null for a tool without one.
    const GraphicTemplate* toolTemplate = nullptr;
    std::vector<Graphic*> selected;
};

// The character format a text-like graphic's editor gives for the panel.
struct PropertyTextFormat {
    QString face;
    int points = 0; // the height in whole points at zoom 1
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

class PropertyPanelRules {
public:
    // The refresh every caller makes after changing the selection or a selected graphic: by
    // the number of selected graphics, ToolControls, FromSelection or RefreshCurrentTab.
    static PropertyDisplay Refresh(const PropertyContext& context);
    // The values a tab button shows when its tab is chosen.
    static PropertyDisplay ShowTab(const PropertyContext& context);
    static PropertyDisplay ToolControls(const PropertyContext& context);
    // The one selected graphic; a group of several leaves is shown as RefreshCurrentTab does.
    static PropertyDisplay FromSelection(const PropertyContext& context);
    static PropertyDisplay RefreshCurrentTab(const PropertyContext& context);
    // The Text tab's values at the caret of a text being edited in place.
    static PropertyDisplay CaretFormat(PropertyTab tab, Graphic* editing);

    // The format at the editor's selection (its last character left out), or its default
    // format for an empty text; sizes of a text edited in place are taken back to zoom 1.
    static PropertyTextFormat ReadTextFormat(Graphic& graphic);

    // Whether a tab shows the properties of one graphic of the type.
    static bool TabShowsType(PropertyTab tab, int type);
    // The transparency a graphic's opacity shows, in percent.
    static int TransparencyOf(float opacity);
};
