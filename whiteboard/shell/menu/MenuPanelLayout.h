#pragma once
// The menu panel's controls in the order the panel sets them up: control id, picture name
// (install folder + "\ToolBarDialogImage\MenuDialog\Menu-" + name + "-Normal.png" and
// "-Select.png"), place in panel client pixels, and the keys and defaults of caption and
// tooltip in section "CMenuDialog". The zoom edit has no picture and a fixed size.

#include "platform/base/WinTypes.h"

#include <span>

struct MenuPanelControl {
    UINT id;
    const char16_t* picture; // null: the zoom edit
    int x;
    int y;
    const char16_t* captionKey; // null: no caption
    const char16_t* captionDefault;
    const char16_t* tooltipKey;
    const char16_t* tooltipDefault;
};

inline constexpr int kZoomEditWidth = 52;
inline constexpr int kZoomEditHeight = 17;

std::span<const MenuPanelControl> MenuPanelLayout();
