#include "whiteboard/shell/menu/PendingMenuPanelBoard.h"

#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/frame/PaneView.h"

#include <cstdio>

namespace {

void notBuilt(const char* what)
{
    std::fprintf(stderr, "boardapp: %s is not built yet\n", what);
}

} // namespace

PendingMenuPanelBoard::PendingMenuPanelBoard(CQuorNoteApp& app)
    : app_(app)
{
}

bool PendingMenuPanelBoard::HasMainFrame()
{
    return app_.GetMainFrame() != nullptr;
}

bool PendingMenuPanelBoard::FrameDisabled()
{
    const CMainFrame* frame = app_.GetMainFrame();
    return frame && frame->GetSafeHwnd() && !frame->IsWindowEnabled();
}

FileMenuState PendingMenuPanelBoard::FileMenu()
{
    FileMenuState state;
    state.hasMainFrame = HasMainFrame();
    state.frameDisabled = FrameDisabled();
    state.desktopMode = DesktopMode();
    if (CMainFrame* frame = app_.GetMainFrame()) {
        const IPaneView* view = frame->GetCurrentPaneView();
        state.hasPageView = view && view->GetPageIndex() >= 0;
        // The close probe: the frame only answers whether it would close.
        frame->m_bCloseAnswer = 0;
        frame->m_bCloseQuery = 1;
        frame->SendMessage(WM_CLOSE);
        frame->m_bCloseQuery = 0;
        state.frameAcceptsClose = frame->m_bCloseAnswer != 0;
    }
    state.recentFiles = app_.GetRecentFiles();
    return state;
}

EditMenuState PendingMenuPanelBoard::EditMenu()
{
    EditMenuState state;
    state.frameDisabled = FrameDisabled();
    state.dnsSd = app_.m_bDnsSdAvailable != 0;
    return state;
}

ViewMenuState PendingMenuPanelBoard::ViewMenu()
{
    ViewMenuState state;
    state.hasMainFrame = HasMainFrame();
    return state;
}

InsertMenuState PendingMenuPanelBoard::InsertMenu()
{
    InsertMenuState state;
    state.hasMainFrame = HasMainFrame();
    state.dnsSd = app_.m_bDnsSdAvailable != 0;
    state.frameDisabled = FrameDisabled();
    return state;
}

ToolsMenuState PendingMenuPanelBoard::ToolsMenu()
{
    ToolsMenuState state;
    state.askCradleFlag = app_.m_askConfig.Get(AskConfig::AskCradleFlag);
    return state;
}

VoteMenuState PendingMenuPanelBoard::VoteMenu()
{
    VoteMenuState state;
    state.askCradleFlag = app_.m_askConfig.Get(AskConfig::AskCradleFlag);
    return state;
}

CameraMenuState PendingMenuPanelBoard::CameraMenu()
{
    CameraMenuState state;
    state.frameCount = HasMainFrame() ? 1 : 0;
    return state;
}

SettingMenuState PendingMenuPanelBoard::SettingMenu()
{
    SettingMenuState state;
    state.languageId = uint32_t(app_.m_nLanguageId);
    return state;
}

void PendingMenuPanelBoard::PrepareWindowMenu(MenuTree&) { }

bool PendingMenuPanelBoard::DesktopMode()
{
    const CMainFrame* frame = app_.GetMainFrame();
    return frame && frame->IsDesktopMode();
}

bool PendingMenuPanelBoard::BusyDialog()
{
    const CMainFrame* frame = app_.GetMainFrame();
    return frame && frame->m_bBusyDialog;
}

ZoomView* PendingMenuPanelBoard::CurrentZoomView()
{
    const CMainFrame* frame = app_.GetMainFrame();
    IPaneView* view = frame ? frame->GetCurrentPaneView() : nullptr;
    return view && view->GetPageIndex() >= 0 ? view->GetZoomView() : nullptr;
}

void PendingMenuPanelBoard::StoreZoomStep(int index)
{
    if (CMainFrame* frame = app_.GetMainFrame())
        frame->m_nZoomStep = int8_t(index);
}

std::array<QString, 4> PendingMenuPanelBoard::RecentFiles()
{
    return app_.GetRecentFiles();
}

bool PendingMenuPanelBoard::EndVoteBeforeOpening()
{
    return true;
}

void PendingMenuPanelBoard::ActivateFrame(int index)
{
    CMainFrame* frame = app_.GetMainFrame();
    if (index != 0 || !frame)
        return;
    frame->BringWindowToTop();
}

void PendingMenuPanelBoard::OnReceiverReport(LPARAM)
{
    notBuilt("the vote tool's receiver report");
}

void PendingMenuPanelBoard::OnGroupVotingTick()
{
    notBuilt("group voting");
}

void PendingMenuPanelBoard::OnReceiverLost() { }
