// The menu panel's display-mode and window commands, and its state refresh (8184).
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiThread.h"
#include "support/strings/Langtable.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/frame/MenuStateRules.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/shell/menu/MenuCommandIds.h"
#include "whiteboard/shell/menu/MenuPanelBoard.h"
#include "whiteboard/shell/menu/MenuPanelFrameHost.h"

#include <QWidget>

// Runs the panel's display-mode commands, its exit and the refresh of its buttons. The mode
// handlers go through RunModeCommand, which performs the switch and then calls OnUpdateState to
// bring the controls in line with the board. OnExit and OnClose make their own checks, may ask to
// stop a running vote, and end in RunExit. The mode commands and the refresh share m_pFrameHost,
// which is created here, so this must run before them.
void CMenuDialog::AddModeHandlers()
{
    m_pFrameHost = std::make_unique<MenuPanelFrameHost>(app_, *this);
    using namespace MenuId;
    const std::pair<UINT, void (CMenuDialog::*)()> commands[] = {
        {DesktopModeButton, &CMenuDialog::OnDesktopMode}, {NormalModeButton, &CMenuDialog::OnNormalMode},
        {MinimizeButton, &CMenuDialog::OnMinimize}, {RestoreButton, &CMenuDialog::OnRestore},
        {FullScreenButton, &CMenuDialog::OnFullScreen}, {ID_UPDATE_MENU_STATE, &CMenuDialog::OnUpdateState},
        {CloseButton, &CMenuDialog::OnExit}, {Exit, &CMenuDialog::OnExit}};
    // The table is local, so each lambda keeps its own copy of the member pointer.
    for (const auto& [id, handler] : commands)
        AddCommandHandler(id, [this, handler = handler] { (this->*handler)(); });
}

// Takes the switch as a member pointer so that all mode buttons share the steps that must follow
// it: the panel put back, the buttons refreshed and the panel raised.
void CMenuDialog::RunModeCommand(void (DisplayModeCommands::*command)())
{
    DisplayModeCommands commands(*m_pFrameHost);
    (commands.*command)();
    // A switch from a split layout moved the panel above the screen; it comes back.
    m_pFrameHost->UndoPrepareLayoutChange();
    // The layout switch inside a mode switch refreshed the buttons before the frame's mode
    // flag changed; they follow the board as the switch left it.
    OnUpdateState();
    // No window manager need keep the panel above the board the frame became.
    if (IsWindowVisible() && !GetWidget()->isMinimized())
        BringWindowToTop();
}

void CMenuDialog::OnDesktopMode()
{
    RunModeCommand(&DisplayModeCommands::OnDesktopMode);
}

void CMenuDialog::OnNormalMode()
{
    RunModeCommand(&DisplayModeCommands::OnNormalMode);
}

void CMenuDialog::OnMinimize()
{
    RunModeCommand(&DisplayModeCommands::OnMinimize);
}

void CMenuDialog::OnRestore()
{
    RunModeCommand(&DisplayModeCommands::OnRestore);
}

void CMenuDialog::OnFullScreen()
{
    RunModeCommand(&DisplayModeCommands::OnFullScreen);
}

// Reads the inputs once and applies the result to all controls, so they agree with each other. The
// command rules of the panel's buttons use the same computation.
void CMenuDialog::OnUpdateState()
{
    if (!app_.StartupComplete())
        UpdateWindow();
    const MenuButtonStates states = ComputeMenuButtonStates(m_pFrameHost->StateInputs());
    using enum MenuButton;
    const std::pair<MenuButton, CWnd*> controls[] = {{ZoomEdit, &m_editZoom}, {ZoomOut, &m_btnZoomOut},
        {ZoomIn, &m_btnZoomIn}, {AddPage, &m_btnAddPage}, {Previous, &m_btnPrevPage}, {Next, &m_btnNextPage},
        {SinglePage, &m_btnSinglePage}, {NormalMode, &m_btnNormalMode}, {DesktopMode, &m_btnDesktopMode},
        {Minimize, &m_btnMinimize}, {Restore, &m_btnRestore}, {FullScreen, &m_btnFullScreen},
        {SplitWindow, &m_btnSplitWindow}, {Close, &m_btnClose}};
    for (const auto& [button, control] : controls)
        control->EnableWindow(states.IsEnabled(button));
    // The zoom text and the two button switches are optional results; an empty one leaves its
    // control as it is.
    if (states.zoomPercent)
        SetZoomText(*states.zoomPercent);
    if (states.desktopModeShown)
        m_pFrameHost->ShowModeButton(*states.desktopModeShown);
    if (states.fullScreenShown)
        m_pFrameHost->ShowFullScreenButton(*states.fullScreenShown);
}

// Ignored in desktop mode and while the main frame is disabled. Without a main frame there is no
// vote to ask about, and the exit goes ahead.
void CMenuDialog::OnExit()
{
    CMainFrame* frame = app_.GetMainFrame();
    if (frame && (frame->IsDesktopMode() || !frame->IsWindowEnabled()))
        return;
    if (frame && !EndVoteBeforeExit(*frame))
        return;
    RunExit();
}

// Differs from OnExit in its second test: it looks at m_bCloseGrayed, which counts even when there
// is no main frame, and not at whether the frame is enabled.
void CMenuDialog::OnClose()
{
    CMainFrame* frame = app_.GetMainFrame();
    if (frame && frame->IsDesktopMode())
        return;
    if (m_bCloseGrayed)
        return;
    if (frame && !EndVoteBeforeExit(*frame))
        return;
    RunExit();
}

// Returns whether the exit may go on. With no vote running it does so without a question.
bool CMenuDialog::EndVoteBeforeExit(CMainFrame& frame)
{
    if (!frame.IsVoteRunning())
        return true;
    const QString question = QString::fromUtf16(zynGetString(
        u"ToolBarDialog", u"Do you want to stop voting now?", u"Do you want to stop voting now?"));
    // Any answer but OK keeps both the vote and the program running.
    if (::MessageBox(&frame, question, QStringLiteral("boardapp"), MB_TOPMOST | MB_OKCANCEL) != IDOK)
        return false;
    // Ended without saving its answers.
    if (app_.VoteMode())
        app_.SetVoteMode(0);
    return true;
}

// Drops the request when an exit is already under way or when even one frame is closing; it is not
// tried again later. The posted call holds the app and not this panel, so it does not depend on
// the panel still being there.
void CMenuDialog::RunExit()
{
    if (app_.Exiting())
        return;
    for (const CMainFrame* frame : app_.Frames().Frames())
        if (frame->m_bClosing)
            return;
    // Posted: the exit destroys this panel, which must not happen inside its own handler.
    UiThread::Post([&app = app_] { app.ExitInstance(); });
}
