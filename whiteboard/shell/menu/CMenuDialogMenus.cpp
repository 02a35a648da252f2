// The menu panel's drop-down menus: the shared procedure, each button's rules, and the two
// command ranges those menus create.
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/shell/menu/CMyMenu.h"
#include "whiteboard/shell/menu/MenuCommandIds.h"
#include "whiteboard/shell/menu/MenuItemRules.h"
#include "whiteboard/shell/menu/MenuPanelBoard.h"
#include "whiteboard/shell/menu/PanelMenu.h"

void CMenuDialog::DropDown(int position, CHoverPNGButton& button, const std::function<bool(MenuTree&)>& rules)
{
    const RECT place = button.GetWindowRect();
    m_pDropDown = m_menuPanel.GetSubMenu(position);
    if (!m_pDropDown)
        return;
    m_pOwnerDrawMenu = std::make_unique<CMyMenu>(uint32_t(app_.m_nLanguageId));
    m_pOwnerDrawMenu->SetCheckImage(m_strCheckPicture);
    m_pOwnerDrawMenu->Attach(m_pDropDown);
    // Item states never carry over from the last showing; texts do.
    m_pDropDown->ResetStates();
    if (!rules(*m_pDropDown)) {
        m_pOwnerDrawMenu->Detach();
        return;
    }
    RecordMenuItemStates(*m_pDropDown);
    m_pOwnerDrawMenu->MakeOwnerDraw();
    TrackDropDown(*m_pOwnerDrawMenu, place.left, place.bottom);
    m_pOwnerDrawMenu->Detach();
}

void CMenuDialog::TrackDropDown(CMyMenu& menu, int x, int y)
{
    menu.TrackPopupMenu(x, y, this);
}

void CMenuDialog::RecordMenuItemStates(const MenuTree& menu)
{
    m_mapItemEnabled.clear();
    menu.ForEachItem([this](const MenuItem& item) {
        if (item.popup || item.IsSeparator())
            return;
        m_mapItemEnabled[item.id] = item.IsGrayed() ? 0 : 1;
    });
}

void CMenuDialog::OnFileMenu()
{
    DropDown(kFileMenu, m_btnFile, [this](MenuTree& menu) {
        ApplyFileMenuRules(menu, m_pBoard->FileMenu());
        return true;
    });
}

void CMenuDialog::OnEditMenu()
{
    DropDown(kEditMenu, m_btnEdit, [this](MenuTree& menu) {
        return ApplyEditMenuRules(menu, m_pBoard->EditMenu()) == EditMenuOutcome::Show;
    });
}

void CMenuDialog::OnViewMenu()
{
    DropDown(kViewMenu, m_btnView, [this](MenuTree& menu) {
        ApplyViewMenuRules(menu, m_pBoard->ViewMenu());
        return true;
    });
}

void CMenuDialog::OnInsertMenu()
{
    DropDown(kInsertMenu, m_btnInsert, [this](MenuTree& menu) {
        ApplyInsertMenuRules(menu, m_pBoard->InsertMenu());
        return true;
    });
}

void CMenuDialog::OnToolsMenu()
{
    DropDown(kToolsMenu, m_btnTools, [this](MenuTree& menu) {
        ApplyToolsMenuRules(menu, m_pBoard->ToolsMenu());
        return true;
    });
}

void CMenuDialog::OnVoteMenu()
{
    DropDown(kVoteMenu, m_btnVote, [this](MenuTree& menu) {
        ApplyVoteMenuRules(menu, m_pBoard->VoteMenu());
        return true;
    });
}

void CMenuDialog::OnCameraMenu()
{
    DropDown(kCameraMenu, m_btnCamera, [this](MenuTree& menu) {
        ApplyCameraMenuRules(menu, ChooseCameraMenuLook(m_pBoard->CameraMenu()));
        return true;
    });
}

void CMenuDialog::OnWindowMenu()
{
    DropDown(kWindowMenu, m_btnWindow, [this](MenuTree& menu) {
        m_pBoard->PrepareWindowMenu(menu);
        return true;
    });
}

void CMenuDialog::OnSettingMenu()
{
    DropDown(kSettingMenu, m_btnSetting, [this](MenuTree& menu) {
        ApplySettingMenuRules(menu, m_pBoard->SettingMenu());
        return true;
    });
}

void CMenuDialog::OnHelpMenu()
{
    DropDown(kHelpMenu, m_btnHelp, [](MenuTree&) { return true; });
}

void CMenuDialog::OnRecentFile(UINT id)
{
    if (m_pBoard->HasMainFrame() && m_pBoard->DesktopMode())
        return;
    if (!m_pBoard->EndVoteBeforeOpening())
        return;
    const std::array<QString, 4> recent = m_pBoard->RecentFiles();
    const size_t entry = id - MenuId::RecentFileFirst;
    if (entry < recent.size() && !recent[entry].isEmpty())
        app_.OpenDocumentByPath(recent[entry]);
}

void CMenuDialog::OnWindowItem(UINT id)
{
    if (m_pBoard->HasMainFrame() && m_pBoard->DesktopMode())
        return;
    m_pBoard->ActivateFrame(int(id - MenuId::WindowItemFirst));
}
