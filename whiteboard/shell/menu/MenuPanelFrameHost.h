#pragma once
// The menu panel's side of the display-mode commands: the steps land on the main frame, the
// panel's own buttons and the application's flags. Steps whose part is not built yet (pen
// cursors, floating panels, page browser, eraser panel, camera graphic) have nothing to act
// on and do nothing.

#include "whiteboard/shell/frame/DisplayModeCommands.h"
#include "whiteboard/shell/frame/MenuStateRules.h"

class CMainFrame;
class CMenuDialog;
class CQuorNoteApp;
class IPaneView;

class MenuPanelFrameHost : public DisplayModeHost {
public:
    MenuPanelFrameHost(CQuorNoteApp& app, CMenuDialog& panel);

    // The board's state as the panel's state refresh reads it.
    MenuStateInputs StateInputs() const;

    bool HasMainFrame() const override;
    bool IsDesktopMode() const override;
    bool IsAnyPageShared() const override;
    bool HasCurrentPage() const override;
    bool HasCurrentViewWithPage() const override;
    bool IsAnyFrameClosing() const override;
    bool IsSingleLayout() const override;
    bool IsVoteRunning() const override;
    bool IsFrameMinimized() const override;
    bool IsFrameMaximized() const override;
    FrameWindowState RememberedState() const override;
    void SetRememberedState(FrameWindowState state) override;

    void PrepareLayoutChange() override;
    void UndoPrepareLayoutChange() override;
    void SetModeSwitching(bool on) override;
    void SetFlashTransparency(bool on) override;

    bool PageHasBackgroundPicture() const override;
    bool AskDeleteBackground() override;
    void ClearPageBackground() override;

    void PrepareFramesForDesktop() override;
    void SetSinglePageZoom100() override;
    void ShowFrame(int showCommand) override;
    void ShowModeButton(bool desktopModeButton) override;
    void SetFrameDesktopMode(bool on) override;
    void SetEraserClearEnabled(bool enable) override;
    void StretchPageToView() override;
    void StartRecordedCameraGraphic() override;
    void EnableWindowButtons(bool enable) override;
    void EnableZoomAndSinglePage(bool enable) override;
    void EnableSystemClose(bool enable) override;
    void RefreshThumbnails() override;
    void ShowDesktopLayer() override;

    void HideFrameAndWait() override;
    void HidePanelsAndWait() override;
    void AskCaptureScreenAsBackground() override;
    void ShowHiddenPanels() override;
    void MinimizeOtherFrames() override;
    void RestorePenCursors() override;

    void MinimizeAllFrames() override;
    void SetMinimizedByPanel() override;
    void ShowMenuPanelMinimized() override;
    void SetWindowed(bool windowed) override;
    void ShowFullScreenButton(bool fullScreenButton) override;

private:
    CMainFrame* Frame() const;
    IPaneView* CurrentView() const;

    CQuorNoteApp& app_;
    CMenuDialog& panel_;
};
