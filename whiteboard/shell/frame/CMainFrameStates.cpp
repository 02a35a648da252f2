// The main frame's activation, the floating panels that follow it, its window states as the
// window system reports them, and desktop mode's layers.
#include "platform/ui/Monitors.h"
#include "platform/ui/ScreenMetrics.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/DocumentShellServices.h"
#include "whiteboard/shell/app/FloatingPanels.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/frame/FramePlacement.h"
#include "whiteboard/shell/frame/PaneDocument.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/shell/menu/MenuCommandIds.h"
#include "whiteboard/view/tools/ToolGlobals.h"

#include <utility>

namespace {

constexpr UINT WA_ACTIVE = 1;
constexpr UINT WA_CLICKACTIVE = 2;

// Tool numbers that OnRestorePanels compares with the global ToolId to find the tool's panel.
constexpr int kDisplayTool = 103;
constexpr int kSpecialTool = 104;

// Accepts null and a panel object whose window does not exist, so callers can pass what the
// application returns unchecked.
void raise(CWnd* panel)
{
    if (!panel || !panel->GetSafeHwnd())
        return;
    panel->BringWindowToTop();
    panel->UpdateWindow();
}

} // namespace

void CMainFrame::OnActivate(UINT state)
{
    if ((state == WA_ACTIVE || state == WA_CLICKACTIVE) && !app_.Exiting())
        SendMessage(WM_COMMAND, ID_SET_CURRENT_FRAME, 0);
}

void CMainFrame::OnSetCurrentFrame()
{
    if (app_.Exiting())
        return;
    // A text edit in progress belongs to the frame that was current.
    if (app_.GetMainFrame() != this)
        app_.Services().EndTextEditing();
    // Switched only after the text edit has ended, so the edit finishes while its own frame is
    // still the current one.
    app_.SetMainFrame(this);
    app_.SetMinimizedByPanel(false);
    FramePanelHooks& hooks = app_.FrameHooks();
    if (app_.StartupComplete()) {
        // Minimised panels come back here, except when desktop mode and the second desktop are
        // both on; desktop mode alone does not hold them back.
        if (m_bPanelsMinimized && !(m_bDesktopMode && m_bSecondDesktop)) {
            raise(app_.GetMenuDialog());
            OnRestorePanels();
            // Raised again because OnRestorePanels has just shown other panels, and the menu panel
            // should end up above them.
            raise(app_.GetMenuDialog());
        }
        if (m_pDocument && m_pDocument->GetPageCount() > 0) {
            hooks.RefreshThumbnails();
            SendMenuStateRefresh();
        }
        if (!m_bDesktopMode)
            ShellPanels::HideVideoPanel(app_.PanelsApart().videoControlPanel);
        hooks.RefreshVotePanels();
    }
    if (m_bDesktopMode && hooks.GoBackShown())
        RefreshLayers();
}

// Leaving the program minimises the panels, but coming back only raises the menu panel. The others
// return through OnSetCurrentFrame, which finds m_bPanelsMinimized set.
void CMainFrame::OnActivateApp(bool active)
{
    if (app_.Exiting())
        return;
    if (!active) {
        if (app_.StartupComplete())
            OnMinimizePanels();
        app_.Services().EndTextEditing();
    } else if (app_.StartupComplete()) {
        raise(app_.GetMenuDialog());
    }
    if (m_bDesktopMode && app_.FrameHooks().GoBackShown())
        RefreshLayers();
}

void CMainFrame::OnMinimizePanels()
{
    // Set before the startup check, so a request that comes during startup is still remembered and
    // OnSetCurrentFrame can act on it later.
    m_bPanelsMinimized = 1;
    if (app_.StartupComplete())
        ShellPanels::HideVideoPanel(app_.PanelsApart().videoControlPanel);
    ShellPanels::HideWhenVisible(app_.PanelsApart().cameraStatusPanel);
    if (!app_.StartupComplete())
        return;
    app_.Panels().MinimizeFloatingPanels();
    // Desktop mode is drawn through the transparent panel: it stays at hand.
    CWnd* transparent = app_.PanelsApart().transparentDialog;
    // Must follow MinimizeFloatingPanels, since it brings this one panel back to its normal state.
    if (app_.TransparentMode() && m_bSecondDesktop && transparent && transparent->GetSafeHwnd())
        transparent->ShowWindow(SW_SHOWNORMAL);
}

void CMainFrame::OnRestorePanels()
{
    // The whole group is shown first; the steps after it then settle single panels, so the
    // transparent panel ends up as its mode demands.
    app_.Panels().ShowFloatingPanelsNormal();
    if (CWnd* transparent = app_.PanelsApart().transparentDialog; transparent && transparent->GetSafeHwnd())
        transparent->ShowWindow(app_.TransparentMode() ? SW_SHOW : SW_HIDE);
    if (CMenuDialog* panel = app_.GetMenuDialog(); panel && panel->GetSafeHwnd())
        panel->ShowWindow(SW_SHOW);

    const ShellPanels& panels = app_.PanelsApart();
    // The current tool selects at most one panel. Tools 1 to 4 share the template list, and a tool
    // with no branch leaves subPanel null.
    const int tool = ::ToolId;
    CWnd* subPanel = nullptr;
    if (tool == ShellPanels::SelectTool)
        subPanel = panels.selectPanel;
    else if (tool >= 1 && tool <= 4)
        subPanel = panels.templateList;
    else if (tool == ShellPanels::CameraTool)
        subPanel = panels.cameraPanel;
    else if (tool == ShellPanels::CaptureTool)
        subPanel = panels.capturePanel;
    else if (tool == kDisplayTool)
        subPanel = panels.displayDialog;
    else if (tool == kSpecialTool)
        subPanel = panels.specialToolDialog;
    // Restoring does not open a tool panel that no longer counts as visible.
    if (ShellPanels::Visible(subPanel)) {
        subPanel->ShowWindow(SW_SHOW);
        if (tool == kDisplayTool) {
            subPanel->Invalidate();
            app_.FrameHooks().ApplyDisplayLayout();
        }
    }
    m_bPanelsMinimized = 0;
}

void CMainFrame::CreateLayerDialogs()
{
    auto& layers = app_.LayerDialogs();
    if (app_.FramesCreated() == 0) {
        for (size_t i = 0; i < layers.size(); ++i) {
            auto layer = std::make_unique<CLAYER_DIALOG>();
            // A layer that cannot be created leaves its slot null, which is why the loops over the
            // layers test each entry.
            if (!layer->CreateLayer())
                continue;
            if (i > 0) {
                // White is the transparent colour of the layers above the first, so filling one
                // with white makes it clear until something is drawn on it.
                layer->SetColorKey(0xFFFFFF);
                layer->CoverScreen();
                layer->FillWhite();
            }
            layers[i] = std::move(layer);
            // Without a compositor a shown layer would cover the desktop: the panel group never sees them.
            if (IsTranslucencyAvailable())
                app_.PanelsApart().layerDialogs[i] = layers[i].get();
        }
    }
    // For the first frame the count is still 0 and all the layers are hidden; for later frames
    // only layer 0 is.
    for (auto& layer : layers)
        if (layer && (layer == layers[0] || app_.FramesCreated() == 0))
            layer->ShowWindow(SW_HIDE);
    // Counted last, because both tests above take a count of 0 to mean the first frame.
    app_.CountFrameCreated();
}

void CMainFrame::RecreateLayerDialogs()
{
    auto& layers = app_.LayerDialogs();
    for (size_t i = 0; i < layers.size(); ++i) {
        // Noted before the old layer is destroyed, so that its replacement can be shown in the
        // same state.
        const bool shown = layers[i] && layers[i]->IsWindowVisible();
        // The panel group holds a plain pointer to the layer, so it is cleared before the reset
        // frees the object. It stays null if creation fails or translucency is not available.
        app_.PanelsApart().layerDialogs[i] = nullptr;
        layers[i].reset();
        auto layer = std::make_unique<CLAYER_DIALOG>();
        if (!layer->CreateLayer())
            continue;
        if (i > 0) {
            layer->SetColorKey(0xFFFFFF);
            layer->FillWhite();
        }
        layer->CoverScreen();
        if (shown)
            layer->ShowLayer(true);
        layers[i] = std::move(layer);
        if (IsTranslucencyAvailable())
            app_.PanelsApart().layerDialogs[i] = layers[i].get();
    }
}

void CMainFrame::ShowLayers()
{
    for (auto& layer : app_.LayerDialogs()) {
        if (!layer)
            continue;
        // The size is set at each showing, so a layer made for an earlier screen size covers the
        // present one.
        layer->CoverScreen();
        layer->ShowLayer(true);
        // Layer 0 has no transparent colour and is not filled here.
        if (layer != app_.LayerDialogs()[0])
            layer->FillWhite();
    }
}

void CMainFrame::HideLayers()
{
    for (auto& layer : app_.LayerDialogs()) {
        if (!layer)
            continue;
        layer->ShowWindow(SW_HIDE);
        // The next desktop mode composes its page anew.
        layer->ClearPage();
    }
}

void CMainFrame::RefreshLayers()
{
    ShowLayers();
    // The frame stays above its layers to take the pen.
    BringWindowToTop();
}

void CMainFrame::OnSizeMinimized()
{
    ShellPanels::HideVideoPanel(app_.PanelsApart().videoControlPanel);
    Invalidate();
    ShellPanels::HideWhenVisible(app_.PanelsApart().cameraStatusPanel);
}

void CMainFrame::OnSizeRestored()
{
    // In desktop mode the frame goes to a rectangle worked out from the taskbar's place, which is
    // derived by comparing the work area with the whole screen.
    if (m_bDesktopMode) {
        const TaskbarPlacement placement = GetTaskbarPlacement(GetWorkArea(), GetScreenSize());
        MoveWindow(DesktopRestoreRect(placement));
    }
    if (!m_bWindowed)
        if (CMenuDialog* panel = app_.GetMenuDialog(); panel && panel->GetSafeHwnd())
            panel->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(MenuId::RestoreButton), WORD(BN_CLICKED)), 0);
    ModifyStyle(0, WS_CAPTION);
    m_bWindowed = 1;
}

void CMainFrame::OnEnable(bool enabled)
{
    if (enabled)
        SendMenuStateRefresh();
}

// Returns false for a number not in the table, such as 562, so the caller can tell that no tool
// was chosen. Command 560, for example, sets tool 7 and clears the camera-insert flag.
bool CMainFrame::OnToolCommand(UINT id)
{
    static constexpr std::pair<UINT, int> kTools[]
        = {{558, 0}, {559, 4}, {560, 7}, {561, 1}, {564, 2}, {565, 3}, {603, 200}};
    for (const auto& [command, tool] : kTools) {
        if (command != id)
            continue;
        // An open text edit is ended while the old tool is still set.
        app_.Services().EndTextEditing();
        ::ToolId = tool;
        // Commands 558 and 559 leave the camera-insert flag as it is; the other tools clear it.
        if (id != 558 && id != 559)
            app_.SetInsertCamera(false);
        return true;
    }
    return false;
}

void CMainFrame::ApplyPanelTranslucency(bool on)
{
    for (CWnd* panel : app_.Panels().List()) {
        if (!panel || !panel->GetSafeHwnd())
            continue;
        if (on) {
            // The layered style must be on before the alpha is set, as the call fails on a window
            // without it. 192 of 255 is about 75 % opaque.
            panel->ModifyStyleEx(0, WS_EX_LAYERED);
            panel->SetLayeredWindowAttributes(0, 192, LWA_ALPHA);
        } else {
            // Taking the style away drops the alpha with it, so the panel is opaque again without
            // a second call.
            panel->ModifyStyleEx(WS_EX_LAYERED, 0);
        }
    }
}
