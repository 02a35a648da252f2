#include "whiteboard/shell/app/DocumentShellServices.h"

#include "canvas/document/LxDocument.h"
#include "whiteboard/shell/app/BoardPaneView.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/controls/drawing/BoardState.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/shell/menu/MenuCommandIds.h"
#include "whiteboard/view/tools/CPenTool.h"
#include "whiteboard/view/tools/ToolGlobals.h"
#include "whiteboard/view/view/CQuorNoteView.h"

#include <cstdlib>

namespace {

// The Tools menu's commands that choose a tool, until the floating tool bar does.
constexpr UINT kMoveToolCommand = 704, kFreehandCommand = 706;

} // namespace

DocumentShellServices::DocumentShellServices()
    : m_document(m_host)
{
    m_document.penTool = std::make_unique<CPenTool>(m_tools);
}

DocumentShellServices::~DocumentShellServices() = default;

int DocumentShellServices::Pages::GetPageCount() const
{
    return m_document.lxDocument ? m_document.lxDocument->count : 0;
}

CQuorNoteView* DocumentShellServices::CurrentView() const
{
    auto* pane = m_pFrame ? dynamic_cast<BoardPaneView*>(m_pFrame->GetCurrentPaneView()) : nullptr;
    return pane ? &pane->View() : nullptr;
}

Canvas* DocumentShellServices::Host::GetCurrentCanvas()
{
    CQuorNoteView* view = m_services.CurrentView();
    return view ? view->page : nullptr;
}

int DocumentShellServices::Host::ToolId()
{
    return ::ToolId;
}

void DocumentShellServices::Host::FlushChangedGraphics()
{
    ::FlushChangedGraphics();
}

int DocumentShellServices::Tools::CurrentTemplateIndex()
{
    // The template marked current in the tool's row, as the template list chooses it.
    if (const auto row = m_services.m_templates.rows.find(::ToolId);
        row != m_services.m_templates.rows.end()) {
        for (int i = 0; i < 4; ++i) {
            if (row->second[size_t(i)].current)
                return i;
        }
    }
    return 0;
}

void DocumentShellServices::Tools::HideFloatingPanels()
{
    if (m_services.m_pApp)
        m_services.m_pApp->HideFloatingPanels();
}

void DocumentShellServices::Tools::RestoreFloatingPanels()
{
    if (m_services.m_pApp)
        m_services.m_pApp->RestoreFloatingPanels();
}

void DocumentShellServices::AttachMainFrame(CQuorNoteApp& app, CMainFrame& frame)
{
    m_pApp = &app;
    m_pFrame = &frame;
    m_viewHost = std::make_unique<FrameViewHost>(app);
    frame.SetDocument(&m_pages);
    frame.SetViewFactory(
        [this] { return std::make_unique<BoardPaneView>(m_document, *m_viewHost, &m_pages); });
    m_templateFiles.LoadGraphicTemplates(m_templates, app.m_strUserDataFolder);
    BoardState::SetTemplates(&m_templates);
    // Without a tool bar yet the board opens ready to write.
    ::ToolId = ToolPen;
    AddToolCommands();
}

void DocumentShellServices::AddToolCommands()
{
    CMenuDialog* panel = m_pApp ? m_pApp->GetMenuDialog() : nullptr;
    if (!panel)
        return;
    panel->AddCommandHandler(kMoveToolCommand, [] { ::ToolId = 0; });
    panel->AddCommandHandler(kFreehandCommand, [] { ::ToolId = ToolPen; });
    panel->AddCommandHandler(MenuId::Undo, [this] {
        if (CQuorNoteView* view = CurrentView())
            view->OnEditUndo();
    });
    panel->AddCommandHandler(MenuId::Redo, [this] {
        if (CQuorNoteView* view = CurrentView())
            view->OnEditRedo();
    });
}

void DocumentShellServices::NewDocument()
{
    m_document.OnNewDocument();
    m_document.OnNewPage();
    // The first page comes with every new document; it is no change of the user's.
    m_document.SetModifiedFlag(FALSE);
    // The panes were made before the document had a page.
    if (IPaneView* view = m_pFrame ? m_pFrame->GetCurrentPaneView() : nullptr)
        view->SetCurrentCanvas(0);
}

void DocumentShellServices::ExitInstance()
{
    for (int tool = 1; tool <= 4; ++tool)
        m_templateFiles.SaveGraphicTemplates(tool, m_templates);
    BoardState::SetTemplates(nullptr);
    // The end-to-end tests read the drawing back from the file this names.
    if (const char* path = std::getenv("BOARDAPP_SAVE_ON_EXIT"); path && *path)
        m_document.OnSaveDocument(QString::fromLocal8Bit(path));
}

void DocumentShellServices::ShowWelcomeDialog()
{
    if (m_pApp)
        m_pApp->ShowWelcomeDialog();
}
