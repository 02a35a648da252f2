#pragma once
// The menu panel's board as far as the whiteboard has one: the current pane's page, its
// document's history and the selection; no vote yet: the vote tool's reports and ticks go to
// the voting stand-in.

#include "whiteboard/shell/menu/MenuPanelBoard.h"

class CQuorNoteApp;
class CQuorNoteDoc;
class CQuorNoteView;
class Canvas;
class LxDocument;

// The current pane's view with its document and page; each null when there is none.
struct BoardPage {
    CQuorNoteView* view = nullptr;
    CQuorNoteDoc* document = nullptr;
    LxDocument* model = nullptr;
    Canvas* page = nullptr;
};

// The main frame's current pane as the menu commands find it.
BoardPage CurrentBoardPage(const CQuorNoteApp& app);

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
    void OnReceiverReport(const PenReport& report) override;
    void OnGroupVotingTick() override;
    void OnReceiverLost() override;

private:
    bool FrameDisabled();
    BoardPage CurrentPage() { return CurrentBoardPage(app_); }

    CQuorNoteApp& app_;
};
