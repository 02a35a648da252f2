// The floating tool bar of the application: made at start, placed, and the tools of the
// menus run through it.
#include "whiteboard/camera/indicator/CIndicatorPanel.h"
#include "whiteboard/shell/app/BoardToolBarHost.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/FloatingPanels.h"
#include "whiteboard/shell/dialogs/CHintDialog.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/shell/toolbar/CCustomizedToolBar.h"
#include "whiteboard/shell/toolbar/CDYNTOOLVIEW.h"

namespace {

constexpr UINT kToolbarCommand = 4025;

} // namespace

void CQuorNoteApp::CreateToolBar()
{
    m_pToolBarHost = std::make_unique<BoardToolBarHost>(*this);
    m_pToolBar = std::make_unique<CDYNTOOLVIEW>(m_strInstallFolder, m_strDocumentsFolder, *m_pToolBarHost);
    if (!m_pToolBar->CreatePanel(m_pMenuDialog.get()))
        return;
    m_pToolBar->m_nSnapMode = 2;
    m_pFloatingPanels->HookFloatingPanel(*m_pToolBar);
    RegisterFloatingPanel(m_pToolBar.get());
    m_panels.floatingToolBar = m_pToolBar.get();
    m_pToolBar->UpdateReceiverButtons();
    m_pCustomizer = std::make_unique<CCustomizedToolBar>(m_strInstallFolder, *m_pToolBar);
    if (m_pCustomizer->CreatePanel(m_pMenuDialog.get())) {
        m_pCustomizer->m_nSnapMode = 1;
        m_pFloatingPanels->HookFloatingPanel(*m_pCustomizer);
        RegisterFloatingPanel(m_pCustomizer.get());
    }
    // Every floating panel's press commits a text edit first, and the menu panel passes the
    // view's keys on.
    if (m_pMenuDialog)
        m_pFloatingPanels->HookFloatingPanel(*m_pMenuDialog);
    if (m_pIndicatorPanel)
        m_pFloatingPanels->HookFloatingPanel(*m_pIndicatorPanel);
    m_pHintDialog = std::make_unique<CHintDialog>();
    m_pHintDialog->Create(m_pMenuDialog.get());
    BindToolCommands();
}

void CQuorNoteApp::BindToolCommands()
{
    CDYNTOOLVIEW* bar = m_pToolBar.get();
    // The Tools menu's tools and the bar's buttons: each command runs its tool on the bar.
    for (int tool = 0; tool < kToolIndexCount; ++tool)
        if (const UINT command = ToolCommandOf(tool))
            m_commands.Add(command, [bar, tool] { bar->RunTool(tool); });
    m_commands.Add(kToolbarCommand, [bar] { bar->ShowWindow(bar->IsWindowVisible() ? SW_HIDE : SW_SHOWNA); });
    m_pFloatingPanels->AddCommands(m_commands);
}
