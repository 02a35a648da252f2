#pragma once
// The class editor's menus: File, Edit and the grid's context menu, with their command ids,
// texts and the items a closed database greys.

#include "platform/base/WinTypes.h"

#include <QString>
#include <vector>

class CWnd;

struct EditorMenuItem {
    UINT id = 0;
    QString text;
    bool enabled = true;
    std::vector<EditorMenuItem> items;
};

namespace EditorCommand {
inline constexpr UINT Open = 57601;
inline constexpr UINT Close = 57602;
inline constexpr UINT Save = 57603;
inline constexpr UINT SaveAs = 57604;
inline constexpr UINT ExportExcel = 32810;
inline constexpr UINT ExportTxt = 32811;
inline constexpr UINT ExportCsv = 32812;
inline constexpr UINT ImportExcel = 32813;
inline constexpr UINT ImportTxt = 32814;
inline constexpr UINT ImportCsv = 32815;
inline constexpr UINT AddClass = 32796;
inline constexpr UINT RenameClass = 32797;
inline constexpr UINT DeleteClass = 32798;
inline constexpr UINT Copy = 32816;
inline constexpr UINT Paste = 32817;
inline constexpr UINT Cut = 32818;
inline constexpr UINT Clear = 32819;
inline constexpr UINT SelectAll = 32820;
} // namespace EditorCommand

// Without a database only Open is enabled.
std::vector<EditorMenuItem> FileMenu(bool databaseOpen);
std::vector<EditorMenuItem> EditMenu(bool databaseOpen);
std::vector<EditorMenuItem> GridMenu();

// Shows the menu with its top-left corner at the screen point and answers the command chosen,
// 0 for none. With SUITE_MENU_LOG naming a file, each item shown is appended to it as
// "<id> <enabled> <x> <y> <width> <height> <text>" in screen pixels, for tests that click one
// (a submenu's own item with id 0, its items once it opens).
UINT TrackEditorMenu(const std::vector<EditorMenuItem>& items, POINT screen, CWnd* owner);
