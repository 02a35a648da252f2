#pragma once
// The menu panel's display-mode and window commands: desktop mode (7426), normal mode
// (7281), minimise (7284), restore (7285) and full screen (7489). The steps and their order
// live here; the panel, the frame and the pages carry them out through DisplayModeHost.

#include "platform/base/WinTypes.h"

// Remembered window state of the main frame.
enum class FrameWindowState : BYTE { Normal = 0, Maximized = 1, Minimized = 2 };

class DisplayModeHost {
public:
    virtual ~DisplayModeHost() = default;

    // Board state read by the commands.
    virtual bool HasMainFrame() const = 0;
    virtual bool IsDesktopMode() const = 0;
    virtual bool IsAnyPageShared() const = 0; // or the page-sharing client panel is open
    virtual bool HasCurrentPage() const = 0; // the page of the current pane
    virtual bool HasCurrentViewWithPage() const = 0;
    virtual bool IsAnyFrameClosing() const = 0;
    virtual bool IsSingleLayout() const = 0;
    virtual bool IsVoteRunning() const = 0;
    virtual bool IsFrameMinimized() const = 0;
    virtual bool IsFrameMaximized() const = 0;
    virtual FrameWindowState RememberedState() const = 0;
    virtual void SetRememberedState(FrameWindowState state) = 0;

    // The frame's PrepareLayoutChange; UndoPrepareLayoutChange puts the menu panel back.
    virtual void PrepareLayoutChange() = 0;
    virtual void UndoPrepareLayoutChange() = 0;
    virtual void SetModeSwitching(bool on) = 0;
    virtual void SetFlashTransparency(bool on) = 0;

    // The page's background picture, which desktop mode deletes after asking.
    virtual bool PageHasBackgroundPicture() const = 0;
    virtual bool AskDeleteBackground() = 0; // the warning dialog; true for Yes
    virtual void ClearPageBackground() = 0;

    // Desktop mode, past the last refusal.
    virtual void PrepareFramesForDesktop() = 0; // pen cursors unlayered, other frames hidden, cursors updated
    virtual void SetSinglePageZoom100() = 0;
    virtual void ShowFrame(int showCommand) = 0;
    virtual void ShowModeButton(bool desktopModeButton) = 0; // the other of the pair hides
    virtual void SetFrameDesktopMode(bool on) = 0;
    virtual void SetEraserClearEnabled(bool enable) = 0;
    virtual void StretchPageToView() = 0; // the page grows to the view, never shrinks
    virtual void StartRecordedCameraGraphic() = 0;
    virtual void EnableWindowButtons(bool enable) = 0; // close, minimise, split, restore
    virtual void EnableZoomAndSinglePage(bool enable) = 0;
    virtual void EnableSystemClose(bool enable) = 0;
    virtual void RefreshThumbnails() = 0;
    virtual void ShowDesktopLayer() = 0; // maximised on top, view fitted without scrolling

    // Normal mode.
    virtual void HideFrameAndWait() = 0;
    virtual void HidePanelsAndWait() = 0;
    virtual void AskCaptureScreenAsBackground() = 0;
    virtual void ShowHiddenPanels() = 0;
    virtual void MinimizeOtherFrames() = 0;
    virtual void RestorePenCursors() = 0; // updated, layered at full opacity, on top

    // Window commands.
    virtual void MinimizeAllFrames() = 0;
    virtual void SetMinimizedByPanel() = 0;
    virtual void ShowMenuPanelMinimized() = 0;
    virtual void SetWindowed(bool windowed) = 0; // the caption comes and goes with it
    virtual void ShowFullScreenButton(bool fullScreenButton) = 0; // restore is the other
};

class DisplayModeCommands {
public:
    explicit DisplayModeCommands(DisplayModeHost& host)
        : host_(host)
    {
    }

    void OnDesktopMode();
    void OnNormalMode();
    void OnMinimize();
    void OnRestore();
    void OnFullScreen();

private:
    // The shared first step of both switches; true when the menu panel was moved.
    bool PrepareSwitch();
    // A refusal after the switch began: what it changed goes back.
    void AbortDesktopMode(bool prepared, bool flashSet);
    bool ConfirmBackgroundDeletion();
    void RememberStateAndMaximize();

    DisplayModeHost& host_;
};
