#pragma once
// For the tests that drive a program from outside: each menu shown, its items with their
// commands, states and places on the screen, appended to the file SUITE_MENU_LOG names, as
// "menu", then one "item<TAB>id<TAB>state<TAB>popup<TAB>enabled<TAB>x<TAB>y<TAB>width<TAB>
// height<TAB>text" line per item, then "end".

#include "platform/base/WinTypes.h"

#include <QRect>
#include <QString>
#include <vector>

struct MenuLogItem {
    UINT id = 0;
    UINT state = 0;
    bool popup = false;
    bool enabled = true;
    // On the screen.
    QRect place;
    QString text;
};

// Nothing unless SUITE_MENU_LOG is set.
void LogShownMenu(const std::vector<MenuLogItem>& items);
