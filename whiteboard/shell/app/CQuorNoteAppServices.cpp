// Services of the application object that many panels call: the current view, document and
// page, the floating panels as a group and the pen tool programs.
#include "canvas/document/LxDocument.h"
#include "platform/ipc/WindowLookup.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/ScreenMetrics.h"
#include "support/strings/Langtable.h"
#include "support/strings/LocalText.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/tools/ToolGlobals.h"
#include "whiteboard/view/view/CQuorNoteView.h"

#include <algorithm>

namespace {

std::optional<WindowAddress> windowTitled(const QString& title)
{
    return FindWindowEndpoint(std::nullopt, title.toStdU16String());
}

constexpr ULONG_PTR kCloseRequest = 0;

} // namespace

CQuorNoteView* CQuorNoteApp::GetCurrentView() const
{
    // The frame answers no pane while its layout is being switched.
    if (!m_pMainWnd || m_pMainWnd->GetLayout() < 0)
        return nullptr;
    CQuorNoteView* view = m_pMainWnd->GetCurrentBoardView();
    return view && view->pageIndex >= 0 ? view : nullptr;
}

CQuorNoteDoc* CQuorNoteApp::GetCurrentDocument() const
{
    CQuorNoteView* view = GetCurrentView();
    return view ? view->GetDocument() : nullptr;
}

Canvas* CQuorNoteApp::GetCurrentCanvas() const
{
    CQuorNoteView* view = GetCurrentView();
    CQuorNoteDoc* document = view ? view->GetDocument() : nullptr;
    return document && document->lxDocument ? document->lxDocument->GetCanvas(view->pageIndex) : nullptr;
}

void CQuorNoteApp::FlushChangedGraphics()
{
    ::FlushChangedGraphics();
}

bool CQuorNoteApp::InDesktopMode() const
{
    return m_pMainWnd && m_pMainWnd->IsDesktopMode();
}

void CQuorNoteApp::HidePanels(bool keepMenu)
{
    m_hiddenPanels.clear();
    for (CWnd* panel : m_floatingPanels) {
        if (keepMenu && panel == m_pMenuDialog.get())
            continue;
        if (ShellPanels::Visible(panel)) {
            m_hiddenPanels.push_back(panel);
            panel->ShowWindow(SW_HIDE);
        }
    }
    ShellPanels::HideWhenVisible(m_panels.cameraStatusPanel);
    ShellPanels::HideVideoPanel(m_panels.videoControlPanel);
}

void CQuorNoteApp::HideFloatingPanels()
{
    HidePanels(false);
}

void CQuorNoteApp::HidePanelsExceptMenu()
{
    HidePanels(true);
}

void CQuorNoteApp::RestoreFloatingPanels()
{
    for (CWnd* panel : m_hiddenPanels) {
        if (!panel->GetSafeHwnd())
            continue;
        panel->ShowWindow(SW_SHOW);
        // A student pen's panel and cursor show only while a pen is on their slot.
        if (m_panels.IsIdlePenWindow(panel) && panel->IsWindowVisible())
            panel->ShowWindow(SW_HIDE);
    }
    m_hiddenPanels.clear();
}

void CQuorNoteApp::MinimizeFloatingPanels()
{
    m_minimizedPanels.clear();
    const bool desktop = InDesktopMode();
    for (CWnd* panel : m_floatingPanels) {
        if (!ShellPanels::Visible(panel))
            continue;
        m_minimizedPanels.push_back(panel);
        // Desktop mode draws through the transparent dialog: it stays.
        if (desktop && panel == m_panels.transparentDialog)
            continue;
        panel->ShowWindow(SW_SHOWMINIMIZED);
    }
    ShellPanels::HideWhenVisible(m_panels.cameraStatusPanel);
    if (desktop)
        for (CWnd* layer : m_panels.layerDialogs)
            if (layer && layer->GetSafeHwnd())
                layer->ShowWindow(SW_HIDE);
}

void CQuorNoteApp::ShowFloatingPanelsNormal()
{
    m_minimizedPanels.clear();
    for (CWnd* panel : m_floatingPanels) {
        if (!ShellPanels::Visible(panel))
            continue;
        m_minimizedPanels.push_back(panel);
        panel->ShowWindow(SW_SHOWNORMAL);
        if (m_panels.IsIdlePenWindow(panel))
            panel->ShowWindow(SW_HIDE);
    }
    ShellPanels::HideWhenVisible(m_panels.cameraStatusPanel);
    ShellPanels::HideVideoPanel(m_panels.videoControlPanel);
    ShellPanels::HideWhenVisible(m_nVoteMode == 1 ? m_panels.votePanel : m_panels.voteStatusPanel);
    if (InDesktopMode()) {
        const SIZE screen = GetScreenSize();
        for (size_t i = 0; i < m_panels.layerDialogs.size(); ++i) {
            CWnd* layer = m_panels.layerDialogs[i];
            if (!layer || !layer->GetSafeHwnd())
                continue;
            // The two white layers wait beyond the screen until desktop mode places them.
            if (i > 0)
                layer->MoveWindow(screen.cx, screen.cy, screen.cx, screen.cy, true);
            layer->ShowWindow(SW_SHOW);
        }
    }
}

void CQuorNoteApp::RememberToolPanelRect()
{
    if (CWnd* panel = m_panels.SubPanelOf(::ToolId, m_bOcrMode != 0); panel && panel->GetSafeHwnd()) {
        m_rcToolPanel = panel->GetWindowRect();
        m_pToolPanelOfRect = panel;
    }
}

void CQuorNoteApp::ShowToolPanel()
{
    const int tool = ::ToolId;
    for (CWnd* panel : m_panels.SubPanelsToHide(tool))
        ShellPanels::HideWhenVisible(panel);
    CWnd* panel = m_panels.SubPanelOf(tool, m_bOcrMode != 0);
    if (!panel || !panel->GetSafeHwnd())
        return;
    if (tool >= 1 && tool <= 4 && panel == m_panels.templateList)
        Services().RefreshTemplateList();
    // The stored rectangle gives the place; its size only to the panel it was taken from, as
    // another tool's panel keeps the size its own picture gives it.
    const RECT own = panel == m_pToolPanelOfRect ? m_rcToolPanel : panel->GetWindowRect();
    const bool stored = m_rcToolPanel.right > m_rcToolPanel.left && m_rcToolPanel.bottom > m_rcToolPanel.top;
    const int width = stored ? own.right - own.left : 0;
    const int height = stored ? own.bottom - own.top : 0;
    int top = m_rcToolPanel.top;
    // The camera panel keeps clear of the floating tool bar below it.
    if (tool == ShellPanels::CameraTool && ShellPanels::Visible(m_panels.floatingToolBar)) {
        const RECT bar = m_panels.floatingToolBar->GetWindowRect();
        if (top + height > bar.top && top < bar.bottom)
            top = bar.top - height;
    }
    // Within the screen's height.
    const SIZE screen = GetScreenSize();
    top = std::max(0, std::min(top, int(screen.cy) - height));
    if (width > 0 && height > 0)
        panel->MoveWindow(m_rcToolPanel.left, top, width, height, true);
    if (tool == ShellPanels::EraserTool)
        m_panels.EnableEraserClear(!(m_pMainWnd && m_pMainWnd->IsVoteRunning()));
    panel->ShowWindow(SW_SHOW);
}

void CQuorNoteApp::RefreshPenPanels()
{
    for (size_t i = 0; i < m_panels.penPanels.size(); ++i) {
        CMainFrame* frame = m_panels.penFrames[i];
        if (!frame)
            continue;
        const std::vector<CMainFrame*>& frames = m_frames.Frames();
        const bool open = std::find(frames.begin(), frames.end(), frame) != frames.end();
        if (open && m_panels.penSlots[i] != -1 && frame->IsWindowVisible()) {
            frame->RefreshAllSplitPanes();
            continue;
        }
        ShellPanels::HideWhenVisible(m_panels.penPanels[i]);
        ShellPanels::HideWhenVisible(m_panels.penCursors[i]);
    }
}

void CQuorNoteApp::OpenButtonSettings()
{
    if (!windowTitled(m_strButtonSettingTitle))
        m_pLauncher->StartProgram(m_strInstallFolder / "buttonsetup", {});
}

void CQuorNoteApp::OpenPointerSpeedSettings(int pointerSpeedLevel)
{
    if (!windowTitled(m_strPointerSettingTitle))
        m_pLauncher->StartProgram(m_strInstallFolder / "pointerspeed", {std::to_string(pointerSpeedLevel)});
}

void CQuorNoteApp::NotifyPenToolsLanguage()
{
    // The setting windows still carry the titles of the language before.
    for (const QString& title :
        {QStringLiteral("buttonlegend"), m_strButtonSettingTitle, m_strPointerSettingTitle})
        if (const auto window = windowTitled(title))
            SendCopyData(*window, COPYDATA_PEN_TOOLS_LANGUAGE, {});
    m_strButtonSettingTitle = LocalText(u"QuorPenButtonSettingDlg", u"DlgTitle", u"Button Setting");
    m_strPointerSettingTitle = LocalText(u"QuorPenPointerSpeedSettingDlg", u"DlgTitle", u"Pointer Setting");
}

void CQuorNoteApp::ClosePenToolWindows()
{
    for (const QString& title :
        {QStringLiteral("buttonlegend"), m_strButtonSettingTitle, m_strPointerSettingTitle})
        if (const auto window = windowTitled(title))
            PostWindowMessage(*window, WM_CLOSE, 0, kCloseRequest);
}
