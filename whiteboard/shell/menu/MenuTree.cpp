/*
 * Keeps a menu as a tree in which a popup item owns its child MenuTree. Calls by position see one
 * level only, while calls by id go through FindItem() and reach into the popups. Pointers to items
 * lead into items_, so they must not be kept across appending, inserting or removing.
 */
#include "whiteboard/shell/menu/MenuTree.h"

MenuTree::MenuTree() = default;
MenuTree::~MenuTree() = default;
MenuTree::MenuTree(MenuTree&&) noexcept = default;
MenuTree& MenuTree::operator=(MenuTree&&) noexcept = default;

MenuTree& MenuTree::Append(UINT id, const QString& text)
{
    items_.push_back(MenuItem{id, text, 0, nullptr});
    return *this;
}

MenuTree& MenuTree::AppendSeparator()
{
    items_.push_back(MenuItem{});
    return *this;
}

// Returns the new child, not this tree, so chained Append() calls fill the popup. The child lives
// on the heap and stays in place when items_ grows.
MenuTree& MenuTree::AppendPopup(const QString& text)
{
    items_.push_back(MenuItem{kPopupItemId, text, 0, std::make_unique<MenuTree>()});
    return *items_.back().popup;
}

UINT MenuTree::GetMenuItemID(int position) const
{
    const MenuItem* item = ItemAt(position);
    return item ? item->id : 0;
}

MenuTree* MenuTree::GetSubMenu(int position) const
{
    const MenuItem* item = ItemAt(position);
    return item ? item->popup.get() : nullptr;
}

MenuItem* MenuTree::ItemAt(int position)
{
    if (position < 0 || position >= GetMenuItemCount())
        return nullptr;
    return &items_[size_t(position)];
}

const MenuItem* MenuTree::ItemAt(int position) const
{
    return const_cast<MenuTree*>(this)->ItemAt(position);
}

MenuItem* MenuTree::FindItem(UINT id)
{
    // Popup items share one id, so a search could not tell them apart. Refusing 0 lets callers
    // pass on the 0 that GetMenuItemID() gives for a bad position.
    if (id == 0 || id == kPopupItemId)
        return nullptr;
    for (MenuItem& item : items_) {
        if (item.id == id)
            return &item;
        if (item.popup)
            if (MenuItem* found = item.popup->FindItem(id))
                return found;
    }
    return nullptr;
}

const MenuItem* MenuTree::FindItem(UINT id) const
{
    return const_cast<MenuTree*>(this)->FindItem(id);
}

bool MenuTree::EnableMenuItem(UINT id, UINT flags)
{
    MenuItem* item = FindItem(id);
    if (!item)
        return false;
    // Both bits are replaced and the check mark is kept: a checked item (8) with MF_GRAYED (1)
    // becomes 9, and flags 0 bring it back to 8.
    item->state = (item->state & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return true;
}

bool MenuTree::CheckMenuItem(UINT id, UINT flags)
{
    MenuItem* item = FindItem(id);
    if (!item)
        return false;
    item->state = (item->state & ~MF_CHECKED) | (flags & MF_CHECKED);
    return true;
}

bool MenuTree::SetItemText(UINT id, const QString& text)
{
    MenuItem* item = FindItem(id);
    if (!item)
        return false;
    item->text = text;
    return true;
}

bool MenuTree::RemoveAt(int position)
{
    if (!ItemAt(position))
        return false;
    items_.erase(items_.begin() + position);
    return true;
}

// A position out of range appends: with 3 items, -1 and 7 both insert at the end, as 3 does.
void MenuTree::InsertAt(int position, UINT id, const QString& text, UINT state)
{
    const auto at = position < 0 || position > GetMenuItemCount() ? items_.end() : items_.begin() + position;
    items_.insert(at, MenuItem{id, text, state, nullptr});
}

void MenuTree::ResetStates()
{
    ForEachItem([](MenuItem& item) { item.state = 0; });
}

// Visits an item before its popup's items. The visitor may change an item but must not add or
// remove items in the list being walked.
void MenuTree::ForEachItem(const std::function<void(MenuItem&)>& visit)
{
    for (MenuItem& item : items_) {
        visit(item);
        if (item.popup)
            item.popup->ForEachItem(visit);
    }
}

void MenuTree::ForEachItem(const std::function<void(const MenuItem&)>& visit) const
{
    for (const MenuItem& item : items_) {
        visit(item);
        if (item.popup)
            std::as_const(*item.popup).ForEachItem(visit);
    }
}
