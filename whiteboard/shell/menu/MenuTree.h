#pragma once
// A menu as the panels hold it before it is shown: items with a command id (0 a separator),
// a text, a state (grayed, disabled, checked) and an optional pop-up. Items are found by
// position in one menu, or by command id through every pop-up below it, as the menu calls of
// the window system do. Nothing here draws; CMyMenu turns a tree into a pop-up on the screen.

#include "platform/base/WinTypes.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_CHECKED = 0x0008;
// The id an item that opens a pop-up answers with.
inline constexpr UINT kPopupItemId = UINT(-1);

class MenuTree;

struct MenuItem {
    UINT id = 0;
    QString text;
    UINT state = 0;
    std::unique_ptr<MenuTree> popup;

    bool IsSeparator() const { return id == 0 && !popup; }
    bool IsGrayed() const { return (state & (MF_GRAYED | MF_DISABLED)) != 0; }
    bool IsChecked() const { return (state & MF_CHECKED) != 0; }
};

class MenuTree {
public:
    MenuTree();
    ~MenuTree();
    MenuTree(MenuTree&&) noexcept;
    MenuTree& operator=(MenuTree&&) noexcept;

    MenuTree& Append(UINT id, const QString& text);
    MenuTree& AppendSeparator();
    // Returns the new pop-up, to be filled.
    MenuTree& AppendPopup(const QString& text);

    int GetMenuItemCount() const { return int(items_.size()); }
    // kPopupItemId for a pop-up entry, 0 for a separator or a position out of range.
    UINT GetMenuItemID(int position) const;
    MenuTree* GetSubMenu(int position) const;
    // Null for a position out of range.
    MenuItem* ItemAt(int position);
    const MenuItem* ItemAt(int position) const;
    // The first item with this command id here or in any pop-up below; null when none.
    MenuItem* FindItem(UINT id);
    const MenuItem* FindItem(UINT id) const;

    // By command id: MF_GRAYED, MF_DISABLED or MF_ENABLED; false when no item has the id.
    bool EnableMenuItem(UINT id, UINT flags);
    // By command id: MF_CHECKED or MF_UNCHECKED.
    bool CheckMenuItem(UINT id, UINT flags);
    // By command id; the id stays.
    bool SetItemText(UINT id, const QString& text);
    bool RemoveAt(int position);
    // A text item at position (appended when past the end).
    void InsertAt(int position, UINT id, const QString& text, UINT state);

    // Every item enabled and unchecked, pop-ups included.
    void ResetStates();
    // Every item of this menu and its pop-ups, depth first, in order.
    void ForEachItem(const std::function<void(MenuItem&)>& visit);
    void ForEachItem(const std::function<void(const MenuItem&)>& visit) const;

private:
    std::vector<MenuItem> items_;
};
