// The menu panel's drop-down menus: the shared procedure, each button's rules, and the two
// command ranges those menus create.
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/frame/MenuStateRules.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/shell/menu/CMyMenu.h"
#include "whiteboard/shell/menu/MenuCommandIds.h"
#include "whiteboard/shell/menu/MenuItemRules.h"
#include "whiteboard/shell/menu/MenuPanelBoard.h"
#include "whiteboard/shell/menu/MenuPanelFrameHost.h"
#include "whiteboard/shell/menu/PanelMenu.h"

// Drops the panel's menus below their buttons and works out which of their items are grayed or
// checked. The menu handlers pass DropDown a position and a button; it resets the sub-menu, runs
// the rules of ApplyItemRules, records which items are enabled and tracks the owner-drawn popup,
// unless the rules say not to show it. The same rules answer the app's command queries through
// MenuItemState, there on a newly loaded copy of the menu. OnRecentFile and OnWindowItem act on
// the picks from two command ranges.
void CMenuDialog::DropDown(int position, CHoverPNGButton& button, const std::function<bool(MenuTree&)>& rules)
{
    const RECT place = button.GetWindowRect();
    m_pDropDown = m_menuPanel.GetSubMenu(position);
    if (!m_pDropDown)
        return;
    // The wrapper is made anew for each showing, so it takes the language in force now. The one it
    // replaces was already detached, whichever way the last call ended.
    m_pOwnerDrawMenu = std::make_unique<CMyMenu>(uint32_t(app_.LanguageId()));
    m_pOwnerDrawMenu->SetCheckImage(m_strCheckPicture);
    m_pOwnerDrawMenu->Attach(m_pDropDown);
    // Item states never carry over from the last showing; texts do.
    m_pDropDown->ResetStates();
    // The rules write into the tree itself, so they run after the reset. False means the menu must
    // not open, and the wrapper lets go of the tree before the early return.
    if (!rules(*m_pDropDown)) {
        m_pOwnerDrawMenu->Detach();
        return;
    }
    // Recorded after the rules, since it reads the gray states they have just set.
    RecordMenuItemStates(*m_pDropDown);
    m_pOwnerDrawMenu->MakeOwnerDraw();
    // The popup hangs from the button's lower left corner: a button with left 100 and bottom 50
    // opens its menu at (100, 50).
    TrackDropDown(*m_pOwnerDrawMenu, place.left, place.bottom);
    m_pOwnerDrawMenu->Detach();
}

void CMenuDialog::TrackDropDown(CMyMenu& menu, int x, int y)
{
    menu.TrackPopupMenu(x, y, this);
}

// Maps each command ID of the menu being dropped to 1 for enabled or 0 for grayed. The map is
// cleared first, so it describes one menu at a time.
void CMenuDialog::RecordMenuItemStates(const MenuTree& menu)
{
    m_mapItemEnabled.clear();
    menu.ForEachItem([this](const MenuItem& item) {
        if (item.popup || item.IsSeparator())
            return;
        m_mapItemEnabled[item.id] = item.IsGrayed() ? 0 : 1;
    });
}

// Works on the tree it is given, either the panel's own or a passing copy, and returns whether the
// menu may be shown. Only the Edit menu's rules can refuse.
bool CMenuDialog::ApplyItemRules(int position, MenuTree& menu)
{
    switch (position) {
    case kFileMenu:
        ApplyFileMenuRules(menu, m_pBoard->FileMenu());
        return true;
    case kEditMenu:
        return ApplyEditMenuRules(menu, m_pBoard->EditMenu()) == EditMenuOutcome::Show;
    case kViewMenu:
        ApplyViewMenuRules(menu, m_pBoard->ViewMenu());
        return true;
    case kInsertMenu:
        ApplyInsertMenuRules(menu, m_pBoard->InsertMenu());
        return true;
    case kToolsMenu:
        ApplyToolsMenuRules(menu, m_pBoard->ToolsMenu());
        return true;
    case kVoteMenu:
        ApplyVoteMenuRules(menu, m_pBoard->VoteMenu());
        return true;
    case kCameraMenu:
        ApplyCameraMenuRules(menu, ChooseCameraMenuLook(m_pBoard->CameraMenu()));
        return true;
    case kWindowMenu:
        m_pBoard->PrepareWindowMenu(menu);
        return true;
    case kSettingMenu:
        ApplySettingMenuRules(menu, m_pBoard->SettingMenu());
        return true;
    // The Help menu ends up here: it has no rules, so its items keep the states they came with.
    default:
        return true;
    }
}

// Runs the menu's rules and then asks one item for the state named by the member pointer. The
// answer is false when the sub-menu or the item is missing, or when the rules refuse to show the
// menu.
bool CMenuDialog::MenuItemState(int position, UINT id, bool (MenuItem::*state)() const)
{
    // A fresh copy of the sub-menu: the one on the panel keeps the states of its last showing.
    MenuTree panelMenu = LoadPanelMenu();
    MenuTree* menu = panelMenu.GetSubMenu(position);
    if (!menu)
        return false;
    const bool shown = ApplyItemRules(position, *menu);
    // Looked up after the rules, which are free to change the tree.
    const MenuItem* item = menu->FindItem(id);
    return shown && item && (item->*state)();
}

// Registers rules that are worked out at each query, not stored as results. The button rules read
// m_pFrameHost, so AddModeHandlers must have run before one of them is asked.
void CMenuDialog::AddMenuItemRules()
{
    // The panel's own buttons: the rules of its state refresh.
    using enum MenuButton;
    const std::pair<UINT, MenuButton> buttons[]
        = {{MenuId::ZoomOutButton, ZoomOut}, {MenuId::ZoomInButton, ZoomIn}, {MenuId::AddPageButton, AddPage},
            {MenuId::PreviousPageButton, Previous}, {MenuId::NextPageButton, Next},
            {MenuId::SinglePageButton, SinglePage}, {MenuId::NormalModeButton, NormalMode},
            {MenuId::DesktopModeButton, DesktopMode}, {MenuId::MinimizeButton, Minimize},
            {MenuId::RestoreButton, Restore}, {MenuId::FullScreenButton, FullScreen},
            {MenuId::SplitWindowButton, SplitWindow}, {MenuId::CloseButton, Close}};
    for (const auto& [id, button] : buttons)
        app_.Commands().SetRules(id, [this, button = button] {
            return ComputeMenuButtonStates(m_pFrameHost->StateInputs()).IsEnabled(button);
        });
    // The drop-down menus' items: their menu's item rules.
    for (int position = 0; position < kPanelSubMenuCount; ++position) {
        const MenuTree* menu = m_menuPanel.GetSubMenu(position);
        if (!menu)
            continue;
        menu->ForEachItem([this, position](const MenuItem& item) {
            if (item.popup || item.IsSeparator())
                return;
            // The rules keep the position and the ID instead of the item, and find the item again
            // in a new copy for each query.
            app_.Commands().SetRules(
                item.id,
                [this, position, id = item.id] { return !MenuItemState(position, id, &MenuItem::IsGrayed); },
                [this, position, id = item.id] { return MenuItemState(position, id, &MenuItem::IsChecked); });
        });
    }
}

// DropDown calls the lambda with the tree it has just reset. The other menu handlers do the same
// with their own position and button.
void CMenuDialog::OnFileMenu()
{
    DropDown(kFileMenu, m_btnFile, [this](MenuTree& menu) { return ApplyItemRules(kFileMenu, menu); });
}

void CMenuDialog::OnEditMenu()
{
    DropDown(kEditMenu, m_btnEdit, [this](MenuTree& menu) { return ApplyItemRules(kEditMenu, menu); });
}

void CMenuDialog::OnViewMenu()
{
    DropDown(kViewMenu, m_btnView, [this](MenuTree& menu) { return ApplyItemRules(kViewMenu, menu); });
}

void CMenuDialog::OnInsertMenu()
{
    DropDown(kInsertMenu, m_btnInsert, [this](MenuTree& menu) { return ApplyItemRules(kInsertMenu, menu); });
}

void CMenuDialog::OnToolsMenu()
{
    DropDown(kToolsMenu, m_btnTools, [this](MenuTree& menu) { return ApplyItemRules(kToolsMenu, menu); });
}

void CMenuDialog::OnVoteMenu()
{
    DropDown(kVoteMenu, m_btnVote, [this](MenuTree& menu) { return ApplyItemRules(kVoteMenu, menu); });
}

void CMenuDialog::OnCameraMenu()
{
    DropDown(kCameraMenu, m_btnCamera, [this](MenuTree& menu) { return ApplyItemRules(kCameraMenu, menu); });
}

void CMenuDialog::OnWindowMenu()
{
    DropDown(kWindowMenu, m_btnWindow, [this](MenuTree& menu) { return ApplyItemRules(kWindowMenu, menu); });
}

void CMenuDialog::OnSettingMenu()
{
    DropDown(
        kSettingMenu, m_btnSetting, [this](MenuTree& menu) { return ApplyItemRules(kSettingMenu, menu); });
}

void CMenuDialog::OnHelpMenu()
{
    DropDown(kHelpMenu, m_btnHelp, [this](MenuTree& menu) { return ApplyItemRules(kHelpMenu, menu); });
}

void CMenuDialog::OnRecentFile(UINT id)
{
    if (m_pBoard->HasMainFrame() && m_pBoard->DesktopMode())
        return;
    // Settled before the list is read: if the vote is not ended, no file is opened.
    if (!m_pBoard->EndVoteBeforeOpening())
        return;
    const std::array<QString, 4> recent = m_pBoard->RecentFiles();
    // The subtraction is unsigned, so an ID below the range wraps to a huge entry and fails the
    // size test. The third ID gives entry 2, and an ID four past the first is already out of
    // range.
    const size_t entry = id - MenuId::RecentFileFirst;
    if (entry < recent.size() && !recent[entry].isEmpty())
        app_.OpenDocumentByPath(recent[entry]);
}

void CMenuDialog::OnWindowItem(UINT id)
{
    if (m_pBoard->HasMainFrame() && m_pBoard->DesktopMode())
        return;
    // The offset in the command range is the frame's index, so the first window item activates
    // frame 0.
    m_pBoard->ActivateFrame(int(id - MenuId::WindowItemFirst));
}
