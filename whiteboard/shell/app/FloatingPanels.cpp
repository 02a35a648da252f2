// The floating panels as a group: registered, hooked, hidden, minimised and restored together,
// put back in their standard places, and the current tool's sub-panel shown alone.
#include "whiteboard/shell/app/FloatingPanels.h"

#include "platform/ui/ScreenMetrics.h"
#include "whiteboard/camera/indicator/CIndicatorPanel.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/DocumentShellServices.h"
#include "whiteboard/shell/app/PanelPlacement.h"
#include "whiteboard/shell/app/SubsystemStandIns.h"
#include "whiteboard/shell/common/CommandRegistry.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/shell/toolbar/CDYNTOOLVIEW.h"
#include "whiteboard/shell/toolbar/ToolBarLayout.h"
#include "whiteboard/shell/toolbar/TrashCanDock.h"
#include "whiteboard/view/tools/ToolGlobals.h"

#include <algorithm>
#include <cstdio>

namespace {

SIZE sizeOf(const CWnd& panel)
{
    const RECT r = panel.GetWindowRect();
    return {r.right - r.left, r.bottom - r.top};
}

// The flags make the null window and the zero size ignored: the panel keeps its size, its place in
// the stacking order and its activation state.
void moveTo(CWnd& panel, POINT at)
{
    panel.SetWindowPos(
        nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOACTIVATE);
}

constexpr UINT kOptionsPanelCommand = 4027, kResetPanelsCommand = 4026;

// The tools that have a sub-panel, whether or not it is built yet.
bool hasSubPanel(int tool)
{
    return (tool >= 0 && tool <= 4) || tool == ShellPanels::CameraTool || tool == ShellPanels::CaptureTool
        || tool == ShellPanels::EraserTool || tool == ShellPanels::OcrTool;
}

} // namespace

FloatingPanels::FloatingPanels(CQuorNoteApp& app)
    : m_app(app)
{
}

// False as long as there is no main frame.
bool FloatingPanels::InDesktopMode() const
{
    return m_app.GetMainFrame() && m_app.GetMainFrame()->IsDesktopMode();
}

void FloatingPanels::AddCommands(CommandRegistry& commands)
{
    commands.Add(kOptionsPanelCommand, [this] { ToggleOptionsPanel(); });
    commands.Add(kResetPanelsCommand, [this] { ResetPanelLocations(0); });
}

// Returns silently for a tool that has no sub-panel by design, and logs one whose panel is merely
// absent. A second call hides the panel again.
void FloatingPanels::ToggleOptionsPanel()
{
    const int tool = ::ToolId;
    if (!hasSubPanel(tool))
        return;
    // Tool 4 is the highlighter here; its OCR use has a tool number of its own.
    CWnd* panel = m_app.m_panels.SubPanelOf(tool, false);
    if (!panel) {
        std::fprintf(stderr, "boardapp: tool %d has no options panel\n", tool);
        return;
    }
    if (panel->IsWindowVisible()) {
        panel->ShowWindow(SW_HIDE);
        return;
    }
    panel->ShowWindow(SW_SHOWNA);
    if (tool == ShellPanels::EraserTool)
        m_app.m_panels.EnableEraserClear(!InDesktopMode());
}

// The list keeps the bare pointer and the group operations use it later, so the panel must not be
// null and has to outlive them. The order of registration is the order of hiding and restoring.
void FloatingPanels::RegisterFloatingPanel(CWnd* panel)
{
    m_floatingPanels.push_back(panel);
    if (auto* dialog = dynamic_cast<CLxBaseDialog*>(panel))
        HookFloatingPanel(*dialog);
}

// Both hooks capture this object, so it has to live as long as the panel can still call them.
void FloatingPanels::HookFloatingPanel(CLxBaseDialog& panel)
{
    panel.m_pfnClickHook = [this] { m_app.Services().EndTextEditing(); };
    panel.m_pfnKeyHook = [this](MSG* msg) { m_app.Services().ForwardMessageToCurrentView(msg); };
}

void FloatingPanels::ResetPanelLocations(int mode)
{
    // The page browser, the resource library and the vote panels this places are not built
    // yet; the steps for the panels that are run in order.
    CMenuDialog* menu = m_app.GetMenuDialog();
    CDYNTOOLVIEW* bar = m_app.GetToolBar();
    CIndicatorPanel* indicator = m_app.GetIndicatorPanel();
    // Read before the loop below, which hides the indicator too if it is registered.
    const bool indicatorShown = indicator && indicator->IsWindowVisible();
    for (CWnd* panel : m_floatingPanels)
        if (panel != menu)
            panel->ShowWindow(SW_HIDE);
    if (indicatorShown)
        indicator->ShowWindow(SW_SHOWNA);
    if (menu)
        menu->ShowWindow(SW_SHOWNA);
    CWnd* trash = m_app.GetTrashCanDock() ? m_app.GetTrashCanDock()->DockedWindow() : nullptr;
    if (bar)
        bar->ShowWindow(SW_SHOWNA);
    if (trash)
        trash->ShowWindow(SW_SHOWNA);
    // Only mode 0, which the reset command passes, brings back the current tool's sub-panel; in
    // other modes it stays hidden.
    if (mode == 0)
        if (CWnd* sub = m_app.m_panels.SubPanelOf(::ToolId, false))
            sub->ShowWindow(SW_SHOWNA);

    // Placing comes after showing, because the menu, the tool bar and the sub-panels are moved
    // only if visible. The property panel and the page browser are moved even while hidden, so
    // they are in place when next shown.
    const PanelPlacement place = PanelPlacement::For(GetScreenSize(), GetWorkArea());
    if (CWnd* properties = m_app.m_panels.propertyPanel)
        moveTo(*properties, place.PropertyPanel(sizeOf(*properties)));
    if (CWnd* browser = m_app.m_panels.pageBrowser)
        moveTo(*browser, place.PageBrowser(sizeOf(*browser).cx));
    if (menu && menu->IsWindowVisible())
        moveTo(*menu, place.MenuPanel(sizeOf(*menu).cx));
    if (bar && bar->IsWindowVisible())
        moveTo(*bar, place.ToolBar(sizeOf(*bar).cy));
    // Has to follow the tool bar's move: the trash can's place is worked out from the bar's new
    // rectangle and its button count.
    if (bar && trash) {
        const RECT barRect = bar->GetWindowRect();
        moveTo(*trash, POINT{ToolBarLayout::TrashCanX(barRect.left, bar->buttonCount), barRect.top});
        trash->Invalidate();
    }
    for (CWnd* sub : {m_app.m_panels.cameraPanel, m_app.m_panels.selectPanel, m_app.m_panels.templateList,
             m_app.m_panels.eraserPanel, m_app.m_panels.ocrAttributePanel, m_app.m_panels.capturePanel})
        if (sub && sub->IsWindowVisible())
            moveTo(*sub, place.LeftEdge(sizeOf(*sub).cy));
}

// Records the panels it hides so that RestoreFloatingPanels can show those and no others. The list
// starts empty on each call, so restore before hiding again, or the earlier record is lost.
void FloatingPanels::HidePanels(bool keepMenu)
{
    m_hiddenPanels.clear();
    for (CWnd* panel : m_floatingPanels) {
        if (keepMenu && panel == m_app.GetMenuDialog())
            continue;
        if (ShellPanels::Visible(panel)) {
            m_hiddenPanels.push_back(panel);
            panel->ShowWindow(SW_HIDE);
        }
    }
    // These two are hidden without being recorded, so the restore does not bring them back on
    // their account.
    ShellPanels::HideWhenVisible(m_app.m_panels.cameraStatusPanel);
    ShellPanels::HideVideoPanel(m_app.m_panels.videoControlPanel);
}

void FloatingPanels::HideFloatingPanels()
{
    HidePanels(false);
}

void FloatingPanels::HidePanelsExceptMenu()
{
    HidePanels(true);
}

void FloatingPanels::RestoreFloatingPanels()
{
    for (CWnd* panel : m_hiddenPanels) {
        // The window may have been destroyed since it was hidden; the panel object itself must
        // still exist.
        if (!panel->GetSafeHwnd())
            continue;
        panel->ShowWindow(SW_SHOW);
        // A student pen's panel and cursor show only while a pen is on their slot.
        if (m_app.m_panels.IsIdlePenWindow(panel) && panel->IsWindowVisible())
            panel->ShowWindow(SW_HIDE);
    }
    // With the list empty, a second restore does nothing until panels are hidden again.
    m_hiddenPanels.clear();
}

void FloatingPanels::MinimizeFloatingPanels()
{
    m_minimizedPanels.clear();
    const bool desktop = InDesktopMode();
    for (CWnd* panel : m_floatingPanels) {
        if (!ShellPanels::Visible(panel))
            continue;
        // Recorded before the desktop test, so the list also holds the transparent dialog that is
        // not minimised.
        m_minimizedPanels.push_back(panel);
        // Desktop mode draws through the transparent dialog: it stays.
        if (desktop && panel == m_app.m_panels.transparentDialog)
            continue;
        panel->ShowWindow(SW_SHOWMINIMIZED);
    }
    ShellPanels::HideWhenVisible(m_app.m_panels.cameraStatusPanel);
    if (desktop)
        for (CWnd* layer : m_app.m_panels.layerDialogs)
            if (layer && layer->GetSafeHwnd())
                layer->ShowWindow(SW_HIDE);
}

// Goes by which panels pass the Visible test now, not by the list MinimizeFloatingPanels left, and
// rebuilds that list on the way.
void FloatingPanels::ShowFloatingPanelsNormal()
{
    m_minimizedPanels.clear();
    for (CWnd* panel : m_floatingPanels) {
        if (!ShellPanels::Visible(panel))
            continue;
        m_minimizedPanels.push_back(panel);
        panel->ShowWindow(SW_SHOWNORMAL);
        if (m_app.m_panels.IsIdlePenWindow(panel))
            panel->ShowWindow(SW_HIDE);
    }
    ShellPanels::HideWhenVisible(m_app.m_panels.cameraStatusPanel);
    ShellPanels::HideVideoPanel(m_app.m_panels.videoControlPanel);
    ShellPanels::HideWhenVisible(
        m_app.m_nVoteMode == 1 ? m_app.m_panels.votePanel : m_app.m_panels.voteStatusPanel);
    if (InDesktopMode()) {
        const SIZE screen = GetScreenSize();
        // Layer 0 keeps its place. On a 1920 by 1080 screen the others go to (1920, 1080) at full
        // screen size, so showing them covers nothing.
        for (size_t i = 0; i < m_app.m_panels.layerDialogs.size(); ++i) {
            CWnd* layer = m_app.m_panels.layerDialogs[i];
            if (!layer || !layer->GetSafeHwnd())
                continue;
            // The two white layers wait beyond the screen until desktop mode places them.
            if (i > 0)
                layer->MoveWindow(screen.cx, screen.cy, screen.cx, screen.cy, true);
            layer->ShowWindow(SW_SHOW);
        }
    }
}

// Call this while ToolId still names the old tool; ShowToolPanel then puts the new tool's panel in
// the same place. Without a panel for the tool, the earlier rectangle stays.
void FloatingPanels::RememberToolPanelRect()
{
    if (CWnd* panel = m_app.m_panels.SubPanelOf(::ToolId, m_app.m_bOcrMode != 0);
        panel && panel->GetSafeHwnd()) {
        m_rcToolPanel = panel->GetWindowRect();
        m_pToolPanelOfRect = panel;
    }
}

void FloatingPanels::ShowToolPanel()
{
    const int tool = ::ToolId;
    for (CWnd* panel : m_app.m_panels.SubPanelsToHide(tool))
        ShellPanels::HideWhenVisible(panel);
    CWnd* panel = m_app.m_panels.SubPanelOf(tool, m_app.m_bOcrMode != 0);
    if (!panel || !panel->GetSafeHwnd())
        return;
    if (tool >= 1 && tool <= 4 && panel == m_app.m_panels.templateList)
        m_app.Services().RefreshTemplateList();
    // The stored rectangle gives the place; its size only to the panel it was taken from, as
    // another tool's panel keeps the size its own picture gives it.
    const RECT own = panel == m_pToolPanelOfRect ? m_rcToolPanel : panel->GetWindowRect();
    // While no rectangle is stored, width and height become 0, which skips the move below and
    // leaves the panel where it stands. With one stored at (10, 200) from another tool's panel, an
    // 80 by 400 panel goes to (10, 200) and stays 80 by 400.
    const bool stored = m_rcToolPanel.right > m_rcToolPanel.left && m_rcToolPanel.bottom > m_rcToolPanel.top;
    const int width = stored ? own.right - own.left : 0;
    const int height = stored ? own.bottom - own.top : 0;
    int top = m_rcToolPanel.top;
    // The camera panel keeps clear of the floating tool bar below it.
    if (tool == ShellPanels::CameraTool && ShellPanels::Visible(m_app.m_panels.floatingToolBar)) {
        const RECT bar = m_app.m_panels.floatingToolBar->GetWindowRect();
        // Only the vertical extents are compared. With top 500, height 300 and a bar from 700 to
        // 760, the panel would end at 800, so its top becomes 400.
        if (top + height > bar.top && top < bar.bottom)
            top = bar.top - height;
    }
    // Within the screen's height.
    const SIZE screen = GetScreenSize();
    // On a screen 768 high, a panel 300 high with top 600 moves up to 468. The outer max wins for
    // a panel taller than the screen: its top is 0 and its lower end is cut off.
    top = std::max(0, std::min(top, int(screen.cy) - height));
    if (width > 0 && height > 0)
        panel->MoveWindow(m_rcToolPanel.left, top, width, height, true);
    // The eraser's clear stays disabled while a vote runs in the main frame.
    if (tool == ShellPanels::EraserTool)
        m_app.m_panels.EnableEraserClear(!(m_app.GetMainFrame() && m_app.GetMainFrame()->IsVoteRunning()));
    panel->ShowWindow(SW_SHOW);
}

// The pen arrays run in parallel: index i is the same pen's panel, cursor, frame and slot.
void FloatingPanels::RefreshPenPanels()
{
    for (size_t i = 0; i < m_app.m_panels.penPanels.size(); ++i) {
        CMainFrame* frame = m_app.m_panels.penFrames[i];
        if (!frame)
            continue;
        const std::vector<CMainFrame*>& frames = m_app.m_frames.Frames();
        // The stored frame may have been closed and destroyed, so its address is looked up among
        // the open frames before anything is called on it. The test on open must stay first in the
        // condition below.
        const bool open = std::find(frames.begin(), frames.end(), frame) != frames.end();
        if (open && m_app.m_panels.penSlots[i] != -1 && frame->IsWindowVisible()) {
            frame->RefreshAllSplitPanes();
            continue;
        }
        // Reached when the frame is closed or hidden or the pen's slot is -1: nothing is left for
        // its panel and cursor to belong to.
        ShellPanels::HideWhenVisible(m_app.m_panels.penPanels[i]);
        ShellPanels::HideWhenVisible(m_app.m_panels.penCursors[i]);
    }
}

void FloatingPanels::RefreshToolPanels()
{
    CMainFrame::SendMenuStateRefresh();
    if (CDYNTOOLVIEW* bar = m_app.GetToolBar())
        bar->Invalidate();
}
