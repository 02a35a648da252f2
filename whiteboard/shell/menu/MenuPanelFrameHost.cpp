/*
 * Turns each display-mode step into calls on the main frame, the panel's buttons and the
 * application object. The steps share no cached state: each one that needs the frame or the view
 * looks it up again through Frame() or CurrentView(), so a frame that goes away between two steps
 * turns the later ones into no-ops or default answers. StateInputs() gathers much of the same
 * state into one record for the panel's refresh. The order of the steps lies with the caller, and
 * some undo others, such as HidePanelsAndWait() and ShowHiddenPanels().
 */
#include "whiteboard/shell/menu/MenuPanelFrameHost.h"

#include "canvas/media/CFlashDlg.h"
#include "platform/base/TickCount.h"
#include "platform/ui/WindowMessages.h"
#include "whiteboard/shell/app/BoardDesktopToolPanels.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/FloatingPanels.h"
#include "whiteboard/shell/dialogs/CSwitchToTransDialog.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/frame/PaneDocument.h"
#include "whiteboard/shell/frame/PaneView.h"
#include "whiteboard/shell/frame/SplitLayouts.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/shell/menu/MenuPanelBoard.h"
#include "whiteboard/shell/menu/ZoomView.h"

#include <QWidget>
#include <algorithm>

namespace {

// Hidden windows get this long to leave the screen before it is looked at.
constexpr DWORD kSettleMs = 30;

// The pairs passed here share one place in MenuPanelLayout (x 910 for the two mode buttons, 823
// for full screen and restore), so one of the two has to be hidden whenever the other shows.
void showEither(CWnd& shown, CWnd& hidden)
{
    shown.ShowWindow(SW_SHOW);
    hidden.ShowWindow(SW_HIDE);
}

} // namespace

MenuPanelFrameHost::MenuPanelFrameHost(CQuorNoteApp& app, CMenuDialog& panel)
    : app_(app)
    , panel_(panel)
{
}

// A frame whose widget does not exist counts as no frame. IsFrameMinimized() and
// IsFrameMaximized() rely on this and use GetWidget() without a check of their own.
CMainFrame* MenuPanelFrameHost::Frame() const
{
    CMainFrame* frame = app_.GetMainFrame();
    return frame && frame->GetWidget() ? frame : nullptr;
}

// Null without a frame and also when the frame has no current pane view, so callers test the
// result even if they already hold a frame.
IPaneView* MenuPanelFrameHost::CurrentView() const
{
    const CMainFrame* frame = Frame();
    return frame ? frame->GetCurrentPaneView() : nullptr;
}

MenuStateInputs MenuPanelFrameHost::StateInputs() const
{
    MenuPanelBoard& board = panel_.Board();
    MenuStateInputs in;
    const CMainFrame* frame = Frame();
    // Without a main frame the record goes back with its defaults; everything below may use the
    // frame unchecked.
    in.hasMainFrame = frame && board.HasMainFrame();
    if (!in.hasMainFrame)
        return in;
    const IPaneView* view = CurrentView();
    // -1 stands for no view, which makes both page >= 0 and page > 0 false further down.
    const int page = view ? view->GetPageIndex() : -1;
    in.hasViewWithPage = page >= 0;
    if (const ZoomView* zoom = board.CurrentZoomView())
        in.zoomPercent = zoom->ZoomPercent();
    in.desktopMode = board.DesktopMode();
    in.windowed = frame->m_bWindowed != 0;
    in.voteRunning = frame->IsVoteRunning();
    in.hasDocument = frame->m_bHasDocument != 0;
    in.busyDialog = board.BusyDialog();
    in.frameEnabled = frame->IsWindowEnabled();
    in.hasPageBefore = page > 0;
    const IPaneDocument* document = view ? view->GetDocument() : nullptr;
    // Page indexes start at 0: in a document of 3 pages, index 1 gives 2 < 3, so a page follows,
    // while index 2 gives 3 < 3 and none does.
    in.hasPageAfter = document && page + 1 < document->GetPageCount();
    in.sharing = IsAnyPageShared();
    return in;
}

bool MenuPanelFrameHost::HasMainFrame() const
{
    return Frame() && panel_.Board().HasMainFrame();
}

bool MenuPanelFrameHost::IsDesktopMode() const
{
    const CMainFrame* frame = Frame();
    return frame && frame->IsDesktopMode();
}

bool MenuPanelFrameHost::IsAnyPageShared() const
{
    // Page sharing is not built: nothing is ever shared.
    return false;
}

bool MenuPanelFrameHost::HasCurrentPage() const
{
    const IPaneView* view = CurrentView();
    return view && view->GetPageIndex() >= 0;
}

// The same test as HasCurrentPage(), since a page index can only come from a current view.
bool MenuPanelFrameHost::HasCurrentViewWithPage() const
{
    return HasCurrentPage();
}

// Looks at every frame in the application's list, not just the current one; an empty list gives
// false.
bool MenuPanelFrameHost::IsAnyFrameClosing() const
{
    const auto& frames = app_.Frames().Frames();
    return std::any_of(
        frames.begin(), frames.end(), [](const CMainFrame* frame) { return frame->m_bClosing; });
}

// No frame counts as the single layout, unlike the other frame queries here, which answer false.
bool MenuPanelFrameHost::IsSingleLayout() const
{
    const CMainFrame* frame = Frame();
    return !frame || frame->GetLayout() == kSingleLayout;
}

bool MenuPanelFrameHost::IsVoteRunning() const
{
    const CMainFrame* frame = Frame();
    return frame && frame->IsVoteRunning();
}

bool MenuPanelFrameHost::IsFrameMinimized() const
{
    const CMainFrame* frame = Frame();
    return frame && frame->GetWidget()->isMinimized();
}

bool MenuPanelFrameHost::IsFrameMaximized() const
{
    const CMainFrame* frame = Frame();
    return frame && frame->GetWidget()->isMaximized();
}

FrameWindowState MenuPanelFrameHost::RememberedState() const
{
    const CMainFrame* frame = Frame();
    return frame ? FrameWindowState(frame->m_nWindowState) : FrameWindowState::Normal;
}

// The state is kept in the frame as a BYTE and cast back by RememberedState(), so the values of
// FrameWindowState must stay within 0 to 255.
void MenuPanelFrameHost::SetRememberedState(FrameWindowState state)
{
    if (CMainFrame* frame = Frame())
        frame->m_nWindowState = BYTE(state);
}

void MenuPanelFrameHost::PrepareLayoutChange()
{
    if (CMainFrame* frame = Frame())
        frame->PrepareLayoutChange();
}

void MenuPanelFrameHost::UndoPrepareLayoutChange()
{
    if (CMainFrame* frame = Frame())
        frame->UndoPrepareLayoutChange();
}

void MenuPanelFrameHost::SetModeSwitching(bool on)
{
    app_.SetModeSwitching(on);
}

void MenuPanelFrameHost::SetFlashTransparency(bool on)
{
    CFlashDlg::SetTransparencyFlag(on);
}

bool MenuPanelFrameHost::PageHasBackgroundPicture() const
{
    const IPaneView* view = CurrentView();
    return view && view->PageHasBackgroundPicture();
}

// Blocks until the dialog is answered; any result but IDOK counts as a refusal.
bool MenuPanelFrameHost::AskDeleteBackground()
{
    CSwitchToTransDialog warning;
    return app_.RunModalDialog(warning) == IDOK;
}

void MenuPanelFrameHost::ClearPageBackground()
{
    if (IPaneView* view = CurrentView())
        view->ClearPageBackground();
}

void MenuPanelFrameHost::PrepareFramesForDesktop()
{
    // The cursors lose their layered style here and get it back in RestorePenCursors(). Entries
    // may be null or have no window yet, hence both tests.
    for (CWnd* cursor : app_.PanelsApart().penCursors)
        if (cursor && cursor->GetSafeHwnd())
            cursor->ModifyStyleEx(WS_EX_LAYERED, 0);
    // The current frame stays as it is and the others are hidden. If there is no current frame,
    // nothing matches and all of them are hidden.
    const CMainFrame* current = Frame();
    for (CMainFrame* frame : app_.Frames().Frames())
        if (frame != current)
            frame->ShowWindow(SW_HIDE);
    app_.Panels().RefreshPenPanels();
}

// ZoomPercent() counts in percent and SetZoomScale() takes a factor, so 100 and 1.0 are the same
// zoom. A page already at 100 is not scaled again.
void MenuPanelFrameHost::SetSinglePageZoom100()
{
    const ZoomView* view = panel_.Board().CurrentZoomView();
    if (view && view->ZoomPercent() != 100)
        panel_.SetZoomScale(1.0);
}

void MenuPanelFrameHost::ShowFrame(int showCommand)
{
    if (CMainFrame* frame = Frame())
        frame->ShowWindow(showCommand);
}

void MenuPanelFrameHost::ShowModeButton(bool desktopModeButton)
{
    if (desktopModeButton)
        showEither(panel_.m_btnDesktopMode, panel_.m_btnNormalMode);
    else
        showEither(panel_.m_btnNormalMode, panel_.m_btnDesktopMode);
}

void MenuPanelFrameHost::SetFrameDesktopMode(bool on)
{
    if (CMainFrame* frame = Frame())
        frame->SetDesktopMode(on);
    // The tool panels follow the mode even when there is no frame to switch.
    if (BoardDesktopToolPanels* panels = app_.GetDesktopToolPanels())
        panels->ShowDesktopPanels(on);
}

// Acts only while the eraser panel is visible; a call made while it is hidden is dropped, not
// remembered for the next time it shows.
void MenuPanelFrameHost::SetEraserClearEnabled(bool enable)
{
    if (ShellPanels::Visible(app_.PanelsApart().eraserPanel))
        app_.PanelsApart().EnableEraserClear(enable);
}

void MenuPanelFrameHost::StretchPageToView()
{
    if (CMainFrame* frame = Frame())
        frame->StretchPageToView();
}

void MenuPanelFrameHost::StartRecordedCameraGraphic() { }

void MenuPanelFrameHost::EnableWindowButtons(bool enable)
{
    for (CWnd* button :
        {&panel_.m_btnClose, &panel_.m_btnMinimize, &panel_.m_btnSplitWindow, &panel_.m_btnRestore})
        button->EnableWindow(enable);
}

void MenuPanelFrameHost::EnableZoomAndSinglePage(bool enable)
{
    for (CWnd* button : {&panel_.m_btnZoomOut, &panel_.m_btnZoomIn, &panel_.m_btnSinglePage})
        button->EnableWindow(enable);
}

// Our windows carry no system menu; the frame itself refuses to close in desktop mode.
void MenuPanelFrameHost::EnableSystemClose(bool) { }

void MenuPanelFrameHost::RefreshThumbnails()
{
    app_.FrameHooks().RefreshThumbnails();
}

void MenuPanelFrameHost::ShowDesktopLayer()
{
    CMainFrame* frame = Frame();
    if (!frame)
        return;
    // The scroll range is dropped before the frame is maximized, and the redraw comes last, when
    // the frame has its new size and is on top. The view is looked up again for it, so the one
    // current by then is redrawn.
    if (IPaneView* view = CurrentView())
        view->DropScrollRange();
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    frame->BringWindowToTop();
    if (IPaneView* view = CurrentView())
        view->RedrawAll();
}

void MenuPanelFrameHost::HideFrameAndWait()
{
    if (CMainFrame* frame = Frame())
        frame->ShowWindow(SW_HIDE);
    // Sleeps on the calling thread, and does so even when there was no frame to hide.
    Sleep(kSettleMs);
}

void MenuPanelFrameHost::HidePanelsAndWait()
{
    app_.Panels().HideFloatingPanels();
    Sleep(kSettleMs);
}

void MenuPanelFrameHost::AskCaptureScreenAsBackground()
{
    panel_.AskCaptureScreenAsBackground();
}

void MenuPanelFrameHost::ShowHiddenPanels()
{
    app_.Panels().RestoreFloatingPanels();
}

// Covers the same frames as PrepareFramesForDesktop(), but minimizes them instead of hiding them.
void MenuPanelFrameHost::MinimizeOtherFrames()
{
    const CMainFrame* current = Frame();
    for (CMainFrame* frame : app_.Frames().Frames())
        if (frame != current)
            frame->ShowWindow(SW_SHOWMINIMIZED);
}

void MenuPanelFrameHost::RestorePenCursors()
{
    app_.Panels().RefreshPenPanels();
    for (CWnd* cursor : app_.PanelsApart().penCursors) {
        if (!cursor || !cursor->GetSafeHwnd())
            continue;
        // The layered style has to be set first, because SetLayeredWindowAttributes() fails on a
        // window without it. Alpha 255 is fully opaque.
        cursor->ModifyStyleEx(0, WS_EX_LAYERED);
        cursor->SetLayeredWindowAttributes(0, 255, LWA_ALPHA);
        cursor->BringWindowToTop();
        cursor->Invalidate(false);
        // Paints at once instead of waiting for the next paint message; Invalidate(false) leaves
        // the background unerased.
        cursor->UpdateWindow();
    }
}

// Includes the current frame, which MinimizeOtherFrames() spares.
void MenuPanelFrameHost::MinimizeAllFrames()
{
    for (CMainFrame* frame : app_.Frames().Frames())
        frame->ShowWindow(SW_MINIMIZE);
}

void MenuPanelFrameHost::SetMinimizedByPanel()
{
    app_.SetMinimizedByPanel(true);
}

void MenuPanelFrameHost::ShowMenuPanelMinimized()
{
    panel_.ShowWindow(SW_SHOWMINIMIZED);
}

void MenuPanelFrameHost::SetWindowed(bool windowed)
{
    CMainFrame* frame = Frame();
    if (!frame)
        return;
    // The flag and the caption change together: StateInputs() reports m_bWindowed, so setting one
    // without the other would make the panel show the wrong state. ModifyStyle() takes the styles
    // to remove first, then those to add.
    frame->m_bWindowed = windowed;
    if (windowed)
        frame->ModifyStyle(0, WS_CAPTION);
    else
        frame->ModifyStyle(WS_CAPTION, 0);
}

void MenuPanelFrameHost::ShowFullScreenButton(bool fullScreenButton)
{
    if (fullScreenButton)
        showEither(panel_.m_btnFullScreen, panel_.m_btnRestore);
    else
        showEither(panel_.m_btnRestore, panel_.m_btnFullScreen);
}
