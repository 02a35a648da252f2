#pragma once
// What the menu panel asks of the rest of the whiteboard: the state its drop-down menus read,
// the current page's view for the zoom, and the vote tool's reports. The parts that own the
// views, documents, modes and the vote fill it in; until then PendingMenuPanelBoard answers.

#include "platform/base/WinTypes.h"
#include "whiteboard/shell/menu/MenuItemRules.h"

struct PenReport;

class ZoomView;

class MenuPanelBoard {
public:
    virtual ~MenuPanelBoard() = default;

    // The state of each menu at the moment it drops down. The File, Tools and vote states
    // include the close probe of the main frame.
    virtual FileMenuState FileMenu() = 0;
    virtual EditMenuState EditMenu() = 0;
    virtual ViewMenuState ViewMenu() = 0;
    virtual InsertMenuState InsertMenu() = 0;
    virtual ToolsMenuState ToolsMenu() = 0;
    virtual VoteMenuState VoteMenu() = 0;
    virtual CameraMenuState CameraMenu() = 0;
    virtual SettingMenuState SettingMenu() = 0;
    // The Window menu's own items and its frame entries.
    virtual void PrepareWindowMenu(MenuTree& menu) = 0;

    virtual bool HasMainFrame() = 0;
    virtual bool DesktopMode() = 0;
    // A command's modal dialog is open.
    virtual bool BusyDialog() = 0;
    // The view of the current pane with its page; null when none shows a page.
    virtual ZoomView* CurrentZoomView() = 0;
    // The main frame's zoom-step index.
    virtual void StoreZoomStep(int index) = 0;

    // The four recent-file entries, most recent first.
    virtual std::array<QString, 4> RecentFiles() = 0;
    // Before a recent file opens: false when a running vote should go on instead.
    virtual bool EndVoteBeforeOpening() = 0;
    // Window-list entry index of the frame list: brought to the top and activated.
    virtual void ActivateFrame(int index) = 0;

    // The vote tool's receiver report, its group-voting tick and the receiver's release.
    virtual void OnReceiverReport(const PenReport& report) = 0;
    virtual void OnGroupVotingTick() = 0;
    virtual void OnReceiverLost() = 0;
};
