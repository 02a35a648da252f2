// The floating tool bar of the application: made at start, placed, and the tools of the
// menus run through it.
#include "whiteboard/camera/indicator/CIndicatorPanel.h"
#include "whiteboard/shell/app/BoardToolBarHost.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/dialogs/CHintDialog.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/shell/toolbar/CCustomizedToolBar.h"
#include "whiteboard/shell/toolbar/CDYNTOOLVIEW.h"

namespace {

// The menus' tool commands and the tool-bar operation each runs.
struct ToolCommand {
    UINT id;
    void (CDYNTOOLVIEW::*run)();
};
constexpr ToolCommand kToolCommands[] = {
    {704, &CDYNTOOLVIEW::SelectMoveTool},
    {706, &CDYNTOOLVIEW::SelectFreehand},
    {709, &CDYNTOOLVIEW::SelectLine},
    {708, &CDYNTOOLVIEW::SelectEraser},
    {710, &CDYNTOOLVIEW::SelectShape},
    {712, &CDYNTOOLVIEW::SelectText},
    {705, &CDYNTOOLVIEW::SelectCapture},
    {6593, &CDYNTOOLVIEW::OpenRecordPanel},
    {4021, &CDYNTOOLVIEW::OpenSpecialTools},
    {4028, &CDYNTOOLVIEW::StartMultipleInputs},
    {4022, &CDYNTOOLVIEW::StartGrs},
};
constexpr UINT kOcrCommand = 4080, kToolbarCommand = 4025;

} // namespace

void CQuorNoteApp::CreateToolBar()
{
    m_pToolBarHost = std::make_unique<BoardToolBarHost>(*this);
    m_pToolBar = std::make_unique<CDYNTOOLVIEW>(m_strInstallFolder, m_strDocumentsFolder, *m_pToolBarHost);
    if (!m_pToolBar->CreatePanel(m_pMenuDialog.get()))
        return;
    m_pToolBar->m_nSnapMode = 2;
    HookFloatingPanel(*m_pToolBar);
    RegisterFloatingPanel(m_pToolBar.get());
    m_panels.floatingToolBar = m_pToolBar.get();
    m_pToolBar->UpdateReceiverButtons();
    m_pCustomizer = std::make_unique<CCustomizedToolBar>(m_strInstallFolder, *m_pToolBar);
    if (m_pCustomizer->CreatePanel(m_pMenuDialog.get())) {
        m_pCustomizer->m_nSnapMode = 1;
        HookFloatingPanel(*m_pCustomizer);
        RegisterFloatingPanel(m_pCustomizer.get());
    }
    // Every floating panel's press commits a text edit first, and the menu panel passes the
    // view's keys on.
    if (m_pMenuDialog)
        HookFloatingPanel(*m_pMenuDialog);
    if (m_pIndicatorPanel)
        HookFloatingPanel(*m_pIndicatorPanel);
    m_pHintDialog = std::make_unique<CHintDialog>();
    m_pHintDialog->Create(m_pMenuDialog.get());
    BindToolCommands();
}

void CQuorNoteApp::BindToolCommands()
{
    if (!m_pMenuDialog)
        return;
    CDYNTOOLVIEW* bar = m_pToolBar.get();
    for (const ToolCommand& command : kToolCommands) {
        m_pMenuDialog->AddCommandHandler(command.id, [this, bar, run = command.run] {
            (bar->*run)();
            m_pToolBarHost->RemoveOcrRangeSelectors();
        });
    }
    m_pMenuDialog->AddCommandHandler(kOcrCommand, [bar] { bar->SelectOcr(); });
    m_pMenuDialog->AddCommandHandler(
        kToolbarCommand, [bar] { bar->ShowWindow(bar->IsWindowVisible() ? SW_HIDE : SW_SHOWNA); });
    BindPanelCommands();
}
