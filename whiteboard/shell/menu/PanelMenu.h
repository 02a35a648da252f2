#pragma once
// The panel menu (resource 6469): its ten sub-menus, in the order of the panel's menu buttons,
// with their resource texts, and the translation of every item text.

#include "whiteboard/shell/menu/MenuTree.h"

inline constexpr UINT IDR_PANEL_MENU = 6469;

// Positions of the sub-menus in the panel menu.
enum PanelSubMenu {
    kFileMenu,
    kEditMenu,
    kViewMenu,
    kInsertMenu,
    kToolsMenu,
    kVoteMenu,
    kCameraMenu,
    kWindowMenu,
    kSettingMenu,
    kHelpMenu,
    kPanelSubMenuCount
};

MenuTree LoadPanelMenu();
// Every item text becomes its text in section "MenuString" under the resource text as key,
// with the resource text as default.
void LocalizeMenu(MenuTree& menu);
