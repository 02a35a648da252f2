#pragma once
// The menu panel's board as far as the whiteboard has one: a main frame whose current pane's
// view takes the zoom, with no vote and no camera picture. What has no part to carry it out yet says so on
// standard error.

#include "whiteboard/shell/menu/MenuPanelBoard.h"

class CQuorNoteApp;

class PendingMenuPanelBoard : public MenuPanelBoard {
public:
    explicit PendingMenuPanelBoard(CQuorNoteApp& app);

    FileMenuState FileMenu() override;
    EditMenuState EditMenu() override;
    ViewMenuState ViewMenu() override;
    InsertMenuState InsertMenu() override;
    ToolsMenuState ToolsMenu() override;
    VoteMenuState VoteMenu() override;
    CameraMenuState CameraMenu() override;
    SettingMenuState SettingMenu() override;
    void PrepareWindowMenu(MenuTree& menu) override;
    bool HasMainFrame() override;
    bool DesktopMode() override;
    bool BusyDialog() override;
    ZoomView* CurrentZoomView() override;
    void StoreZoomStep(int index) override;
    std::array<QString, 4> RecentFiles() override;
    bool EndVoteBeforeOpening() override;
    void ActivateFrame(int index) override;
    void OnReceiverReport(LPARAM report) override;
    void OnGroupVotingTick() override;
    void OnReceiverLost() override;

private:
    bool FrameDisabled();

    CQuorNoteApp& app_;
};
