// The floating panels as a group: their hooks, their standard places and the colour list.
#include "platform/ui/ScreenMetrics.h"
#include "whiteboard/camera/indicator/CIndicatorPanel.h"
#include "whiteboard/shell/app/BoardDesktopToolPanels.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/PanelPlacement.h"
#include "whiteboard/shell/app/SubsystemStandIns.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/shell/toolbar/CDYNTOOLVIEW.h"
#include "whiteboard/shell/toolbar/ToolBarLayout.h"
#include "whiteboard/shell/toolbar/TrashCanDock.h"
#include "whiteboard/view/desktop/CTransparentDialog.h"
#include "whiteboard/view/special/CSpecialToolDialog.h"
#include "whiteboard/view/tools/ToolGlobals.h"

#include <cstdio>

namespace {

constexpr uint32_t kStandardColours[] = {0xFFFFFF, 0xFF0000, 0xFF9900, 0xFFFF00, 0x1DFB04, 0x00FFFF, 0x000000,
    0xFF00E6, 0xBF4D40, 0xC4803C, 0x48B748, 0x44AFBB};

SIZE sizeOf(const CWnd& panel)
{
    const RECT r = panel.GetWindowRect();
    return {r.right - r.left, r.bottom - r.top};
}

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

void CQuorNoteApp::BindPanelCommands()
{
    m_pMenuDialog->AddCommandHandler(kOptionsPanelCommand, [this] { ToggleOptionsPanel(); });
    m_pMenuDialog->AddCommandHandler(kResetPanelsCommand, [this] { ResetPanelLocations(0); });
}

void CQuorNoteApp::ToggleOptionsPanel()
{
    const int tool = ::ToolId;
    if (!hasSubPanel(tool))
        return;
    // Tool 4 is the highlighter here; its OCR use has a tool number of its own.
    CWnd* panel = m_panels.SubPanelOf(tool, false);
    if (!panel) {
        if (tool == ShellPanels::OcrTool || (tool == 4 && m_bOcrMode))
            LibraryStandIn::Get().NotBuilt("the OCR attribute panel");
        else
            std::fprintf(stderr, "boardapp: tool %d has no options panel\n", tool);
        return;
    }
    if (panel->IsWindowVisible()) {
        panel->ShowWindow(SW_HIDE);
        return;
    }
    panel->ShowWindow(SW_SHOWNA);
    if (tool == ShellPanels::EraserTool)
        m_panels.EnableEraserClear(!InDesktopMode());
}

void CQuorNoteApp::RegisterFloatingPanel(CWnd* panel)
{
    m_floatingPanels.push_back(panel);
    if (auto* dialog = dynamic_cast<CLxBaseDialog*>(panel))
        HookFloatingPanel(*dialog);
}

void CQuorNoteApp::HookFloatingPanel(CLxBaseDialog& panel)
{
    panel.m_pfnClickHook = [this] { m_pServices->EndTextEditing(); };
    panel.m_pfnKeyHook = [this](MSG* msg) { m_pServices->ForwardMessageToCurrentView(msg); };
}

void CQuorNoteApp::BuildColourList()
{
    m_colorList.insert(m_colorList.end(), std::begin(kStandardColours), std::end(kStandardColours));
}

void CQuorNoteApp::ResetPanelLocations(int mode)
{
    // The page browser, the resource library and the vote panels this places are not built
    // yet; the steps for the panels that are run in order.
    const bool indicatorShown = m_pIndicatorPanel && m_pIndicatorPanel->IsWindowVisible();
    for (CWnd* panel : m_floatingPanels)
        if (panel != m_pMenuDialog.get())
            panel->ShowWindow(SW_HIDE);
    if (indicatorShown)
        m_pIndicatorPanel->ShowWindow(SW_SHOWNA);
    if (m_pMenuDialog)
        m_pMenuDialog->ShowWindow(SW_SHOWNA);
    CWnd* trash = m_pTrashCanDock ? m_pTrashCanDock->DockedWindow() : nullptr;
    if (m_pToolBar)
        m_pToolBar->ShowWindow(SW_SHOWNA);
    if (trash)
        trash->ShowWindow(SW_SHOWNA);
    if (mode == 0)
        if (CWnd* sub = m_panels.SubPanelOf(::ToolId, false))
            sub->ShowWindow(SW_SHOWNA);

    const PanelPlacement place = PanelPlacement::For(GetScreenSize(), GetWorkArea());
    if (CWnd* properties = m_panels.propertyPanel)
        moveTo(*properties, place.PropertyPanel(sizeOf(*properties)));
    if (m_pMenuDialog && m_pMenuDialog->IsWindowVisible())
        moveTo(*m_pMenuDialog, place.MenuPanel(sizeOf(*m_pMenuDialog).cx));
    if (m_pToolBar && m_pToolBar->IsWindowVisible())
        moveTo(*m_pToolBar, place.ToolBar(sizeOf(*m_pToolBar).cy));
    if (m_pToolBar && trash) {
        const RECT bar = m_pToolBar->GetWindowRect();
        moveTo(*trash, POINT{ToolBarLayout::TrashCanX(bar.left, m_pToolBar->buttonCount), bar.top});
        trash->Invalidate();
    }
    for (CWnd* sub : {m_panels.cameraPanel, m_panels.selectPanel, m_panels.templateList, m_panels.eraserPanel,
             m_panels.ocrAttributePanel, m_panels.capturePanel})
        if (sub && sub->IsWindowVisible())
            moveTo(*sub, place.LeftEdge(sizeOf(*sub).cy));
}

void CQuorNoteApp::CreateSpecialPanels()
{
    m_pDesktopToolPanels = std::make_unique<BoardDesktopToolPanels>(*this);
    m_pDesktopToolPanels->Create(m_pMenuDialog.get());
    if (CSpecialToolDialog* panel = m_pDesktopToolPanels->SpecialToolPanel()) {
        HookFloatingPanel(*panel);
        RegisterFloatingPanel(panel);
    }
    if (CTransparentDialog* panel = m_pDesktopToolPanels->TransparentPanel()) {
        HookFloatingPanel(*panel);
        RegisterFloatingPanel(panel);
    }
}
