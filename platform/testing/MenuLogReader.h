#pragma once
// The menus a program showed, as its SUITE_MENU_LOG file lists them (platform/ui/MenuLog):
// each menu's items with their ids, states and places on the screen.

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

struct LoggedMenuItem {
    unsigned id = 0;
    unsigned state = 0; // MF_ flags: 1 grayed, 8 checked
    bool popup = false;
    bool enabled = true;
    int x = 0, y = 0, width = 0, height = 0;
    std::string text;

    bool Checked() const { return (state & 8) != 0; }
};
using LoggedMenu = std::vector<LoggedMenuItem>;

// Every menu of the log's text, in the order shown.
inline std::vector<LoggedMenu> ParseMenuLog(const std::string& log)
{
    std::vector<LoggedMenu> menus;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (line == "menu") {
            menus.emplace_back();
            continue;
        }
        if (line.rfind("item\t", 0) != 0 || menus.empty())
            continue;
        std::istringstream fields(line.substr(5));
        LoggedMenuItem item;
        int popup = 0, enabled = 0;
        fields >> item.id >> item.state >> popup >> enabled >> item.x >> item.y >> item.width >> item.height;
        fields.get();
        std::getline(fields, item.text);
        item.popup = popup != 0;
        item.enabled = enabled != 0;
        menus.back().push_back(item);
    }
    return menus;
}
