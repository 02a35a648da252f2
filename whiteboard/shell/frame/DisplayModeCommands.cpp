/*
 * Runs each menu command as a fixed sequence of host calls and keeps no state beyond the host
 * reference; the remembered window state lives with the host. Entering desktop mode mixes
 * questions with changes, so a refusal goes through AbortDesktopMode to undo the early steps.
 * Leaving it hides the frame and panels, offers a screen capture, then shows the frame according
 * to the remembered state. In desktop mode the minimise, restore and full-screen commands do
 * nothing.
 */
#include "whiteboard/shell/frame/DisplayModeCommands.h"

#include "platform/ui/WindowMessages.h"

// In the single layout nothing is prepared and the switching flag is not raised. The result tells
// OnDesktopMode whether a later refusal owes an UndoPrepareLayoutChange.
bool DisplayModeCommands::PrepareSwitch()
{
    if (host_.IsSingleLayout())
        return false;
    host_.PrepareLayoutChange();
    host_.SetModeSwitching(true);
    return true;
}

// Undoes just the steps its flags report; the missing-page refusal passes false for flashSet
// because transparency is turned on after that test. The switching flag is cleared either way.
void DisplayModeCommands::AbortDesktopMode(bool prepared, bool flashSet)
{
    if (flashSet)
        host_.SetFlashTransparency(false);
    if (prepared)
        host_.UndoPrepareLayoutChange();
    host_.SetModeSwitching(false);
}

bool DisplayModeCommands::ConfirmBackgroundDeletion()
{
    return !host_.PageHasBackgroundPicture() || host_.AskDeleteBackground();
}

void DisplayModeCommands::OnDesktopMode()
{
    if (!host_.HasMainFrame() || host_.IsAnyPageShared())
        return;
    const bool prepared = PrepareSwitch();
    if (!host_.HasCurrentPage())
        return AbortDesktopMode(prepared, false);
    host_.SetFlashTransparency(true);
    // The picture is deleted only once no refusal can follow, so a refused switch keeps it.
    const bool deleteBackground = host_.PageHasBackgroundPicture();
    if (deleteBackground && !host_.AskDeleteBackground())
        return AbortDesktopMode(prepared, true);
    // Tested after the dialog, so a frame that started closing while it was open still stops the
    // switch before the picture is deleted.
    if (host_.IsAnyFrameClosing() || !host_.HasCurrentViewWithPage() || host_.IsDesktopMode())
        return AbortDesktopMode(prepared, true);
    if (deleteBackground)
        host_.ClearPageBackground();

    host_.PrepareFramesForDesktop();
    RememberStateAndMaximize();
    host_.ShowModeButton(false);
    if (host_.PageHasBackgroundPicture()) {
        // The view's page may differ from the pane's page asked about above.
        if (!host_.AskDeleteBackground()) {
            host_.ShowModeButton(true);
            return AbortDesktopMode(prepared, true);
        }
        host_.ClearPageBackground();
    }
    host_.SetFrameDesktopMode(true);
    host_.SetEraserClearEnabled(false);
    host_.SetModeSwitching(false);
    host_.StretchPageToView();
    host_.StartRecordedCameraGraphic();
    if (host_.IsFrameMinimized()) {
        host_.SetRememberedState(FrameWindowState::Minimized);
        host_.ShowFrame(SW_SHOWMAXIMIZED);
    } else if (host_.IsFrameMaximized()) {
        host_.SetRememberedState(FrameWindowState::Maximized);
    } else {
        host_.SetRememberedState(FrameWindowState::Normal);
        host_.ShowFrame(SW_SHOWMAXIMIZED);
    }
    host_.EnableWindowButtons(false);
    host_.RefreshThumbnails();
    host_.ShowDesktopLayer();
    host_.EnableSystemClose(false);
    host_.EnableZoomAndSinglePage(false);
}

void DisplayModeCommands::RememberStateAndMaximize()
{
    if (host_.IsFrameMinimized())
        host_.SetRememberedState(FrameWindowState::Minimized);
    else if (!host_.IsFrameMaximized())
        host_.SetRememberedState(FrameWindowState::Normal);
    if (host_.IsSingleLayout())
        host_.SetSinglePageZoom100();
    host_.ShowFrame(SW_SHOWMAXIMIZED);
}

void DisplayModeCommands::OnNormalMode()
{
    if (!host_.HasMainFrame())
        return;
    PrepareSwitch();
    // The transparency goes off even when the frame proves not to be in desktop mode.
    host_.SetFlashTransparency(false);
    if (!host_.IsDesktopMode())
        return host_.SetModeSwitching(false);
    host_.HideFrameAndWait();
    if (!host_.HasCurrentViewWithPage() || !host_.HasCurrentPage())
        return host_.SetModeSwitching(false);
    // Panels must be off the screen, like the frame, before the capture, or they would appear in
    // the background picture.
    host_.HidePanelsAndWait();
    host_.AskCaptureScreenAsBackground();
    host_.ShowHiddenPanels();
    host_.ShowModeButton(true);
    host_.SetFrameDesktopMode(false);
    host_.SetEraserClearEnabled(true);
    host_.SetModeSwitching(false);
    if (!host_.IsVoteRunning())
        host_.MinimizeOtherFrames();
    // HideFrameAndWait left the frame hidden, so each state needs its own command to show it
    // again.
    switch (host_.RememberedState()) {
    case FrameWindowState::Minimized:
        host_.ShowFrame(SW_SHOWMINIMIZED);
        break;
    case FrameWindowState::Maximized:
        host_.ShowFrame(SW_HIDE);
        host_.ShowFrame(SW_SHOWMAXIMIZED);
        break;
    case FrameWindowState::Normal:
        host_.ShowFrame(SW_RESTORE);
        break;
    }
    host_.EnableWindowButtons(true);
    host_.RefreshThumbnails();
    host_.EnableSystemClose(true);
    host_.EnableZoomAndSinglePage(true);
    host_.RestorePenCursors();
}

void DisplayModeCommands::OnMinimize()
{
    // Without a main frame the command still goes ahead; only desktop mode blocks it.
    if (host_.HasMainFrame() && host_.IsDesktopMode())
        return;
    host_.MinimizeAllFrames();
    host_.SetMinimizedByPanel();
    host_.ShowMenuPanelMinimized();
}

void DisplayModeCommands::OnRestore()
{
    if (!host_.HasMainFrame() || host_.IsDesktopMode())
        return;
    host_.SetWindowed(true);
    host_.ShowFrame(host_.RememberedState() == FrameWindowState::Minimized ? SW_SHOWMINIMIZED : SW_RESTORE);
    host_.ShowFullScreenButton(true);
}

void DisplayModeCommands::OnFullScreen()
{
    if (!host_.HasMainFrame() || host_.IsDesktopMode())
        return;
    host_.SetWindowed(false);
    // A minimised frame is recorded as Normal too, so a following OnRestore uses SW_RESTORE; an
    // already maximised frame needs no show command.
    if (host_.IsFrameMinimized() || !host_.IsFrameMaximized()) {
        host_.SetRememberedState(FrameWindowState::Normal);
        host_.ShowFrame(SW_SHOWMAXIMIZED);
    } else {
        host_.SetRememberedState(FrameWindowState::Maximized);
    }
    host_.ShowFullScreenButton(false);
}
