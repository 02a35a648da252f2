#pragma once
// The property panel's own state that its commands read and change: which colour is edited,
// the colour target button's values, the shape kind shown as chosen and the toggles.

#include "whiteboard/view/property/PropertyDisplay.h"

struct PropertyPanelState {
    enum : int { TargetOutline = 0, TargetFill = 1 };
    int colorTarget = TargetOutline;
    // The first display replaces these.
    ColourTargetValues target{0xFFFF0000u, 0xFF00FF00u, true, true};
    int currentShapeKind = 10; // 0-6, 10 none
    bool flipOn = false;
    bool mirrorOn = false;
    bool boldOn = false;
    bool italicOn = false;
    bool underlineOn = false;
};
