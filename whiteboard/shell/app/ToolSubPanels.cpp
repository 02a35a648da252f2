/*
 * Makes the template list, select and eraser panels and lends the program raw pointers to them,
 * while this object keeps ownership. The panels call back through the ToolPanelHost methods, which
 * answer from the program's current frame, view or page and cope with there being none. A panel
 * whose window could not be made stays null, so the methods that use one test it first. At exit
 * DestroyWindows withdraws the lent pointers before the windows go; the destructor destroys only
 * windows that still exist.
 */
#include "whiteboard/shell/app/ToolSubPanels.h"

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "platform/ui/ScreenMetrics.h"
#include "whiteboard/camera/network/CNetWorkPageClient.h"
#include "whiteboard/pages/CPageBroswerDialog.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/OcrPanels.h"
#include "whiteboard/shell/app/PageBrowserPanel.h"
#include "whiteboard/shell/app/PanelPlacement.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/shell/menu/MenuCommandIds.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/property/CPropertyDialog.h"
#include "whiteboard/view/toolpanels/CEraserPanel.h"
#include "whiteboard/view/toolpanels/CGraphicTemplateListDialog.h"
#include "whiteboard/view/toolpanels/CSelectPanel.h"
#include "whiteboard/view/view/CQuorNoteView.h"

namespace {

// On the left edge, centred in height, where the shell's placement puts every sub-panel.
void placeOnLeftEdge(CWnd& panel)
{
    const RECT r = panel.GetWindowRect();
    // Only the height matters for the placement: the edge gives x, and centring gives y.
    const POINT at = PanelPlacement::For(GetScreenSize(), GetWorkArea()).LeftEdge(r.bottom - r.top);
    panel.SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Creates the window before placing and registering it, as both need a made panel. On failure the
// panel is freed here and null is returned, so the program's list never holds a pointer to it.
template <typename Panel> std::unique_ptr<Panel> made(std::unique_ptr<Panel> panel, CQuorNoteApp& app)
{
    if (!panel->CreatePanel(nullptr))
        return nullptr;
    placeOnLeftEdge(*panel);
    app.RegisterFloatingPanel(panel.get());
    return panel;
}

} // namespace

ToolSubPanels::ToolSubPanels(
    CQuorNoteApp& app, GraphicTemplateTable& templates, CPropertyDialog* propertyPanel)
    : m_app(app)
    , m_templates(templates)
    , m_pPropertyPanel(propertyPanel)
{
    const std::filesystem::path& folder = app.m_strInstallFolder;
    m_pTemplateList = made(std::make_unique<CGraphicTemplateListDialog>(folder, *this), app);
    m_pSelect = made(std::make_unique<CSelectPanel>(folder, *this), app);
    m_pEraser = made(std::make_unique<CEraserPanel>(folder, *this), app);
    app.m_panels.templateList = m_pTemplateList.get();
    app.m_panels.selectPanel = m_pSelect.get();
    app.m_panels.eraserPanel = m_pEraser.get();
    m_pOcr = std::make_unique<OcrPanels>(app);
}

ToolSubPanels::~ToolSubPanels()
{
    destroyPanelWindows();
}

// Works from the destructor as well as from DestroyWindows: a panel whose window is already gone
// has no handle and is skipped.
void ToolSubPanels::destroyPanelWindows()
{
    for (CWnd* panel : std::initializer_list<CWnd*>{m_pTemplateList.get(), m_pSelect.get(), m_pEraser.get()})
        if (panel && panel->GetSafeHwnd())
            panel->DestroyWindow();
}

void ToolSubPanels::DestroyWindows()
{
    // The program's pointers are cleared first, so code that runs while the windows are being
    // destroyed finds null and not a panel on its way out.
    for (CWnd** registered :
        {&m_app.m_panels.templateList, &m_app.m_panels.selectPanel, &m_app.m_panels.eraserPanel})
        *registered = nullptr;
    if (m_pOcr)
        m_pOcr->DestroyWindows();
    destroyPanelWindows();
}

void ToolSubPanels::LoadTexts()
{
    if (m_pSelect)
        m_pSelect->LoadTexts();
    if (m_pEraser)
        m_pEraser->LoadTexts();
    if (m_pOcr)
        m_pOcr->LoadTexts();
}

int ToolSubPanels::EraserPanelWidth() const
{
    // Without an eraser panel the width is 0.
    return m_pEraser ? m_pEraser->Commands().Width() : 0;
}

void ToolSubPanels::RemoteClearing(Canvas& page, UINT command)
{
    if (m_pEraser)
        m_pEraser->Commands().RunRemoteCommand(command, page);
}

bool ToolSubPanels::HasMainWindow()
{
    return m_app.GetMainFrame() != nullptr;
}

CQuorNoteView* ToolSubPanels::CurrentView()
{
    return m_app.GetCurrentView();
}

bool ToolSubPanels::SendEraseCmdToServer(int kind)
{
    CQuorNoteView* view = CurrentView();
    CQuorNoteDoc* document = view ? view->GetDocument() : nullptr;
    if (!document || !document->lxDocument)
        return false;
    // The network is looked up by the page this view shows, not for the document as a whole. False
    // covers a missing view, document or client as well as a send that failed.
    CNetWorkPageClient* client = CNetWorkPageClient::Of(document->lxDocument->GetNetwork(view->pageIndex));
    return client && client->SendErase(kind);
}

bool ToolSubPanels::VoteMode()
{
    return m_app.m_nVoteMode == 1;
}

bool ToolSubPanels::VoteStarted()
{
    const CMainFrame* frame = m_app.GetMainFrame();
    return frame && frame->IsVoteRunning();
}

bool ToolSubPanels::VotePageHasBackground()
{
    const Canvas* page = m_app.VotePage();
    return page && page->backgroundImage;
}

bool ToolSubPanels::DesktopMode()
{
    const CMainFrame* frame = m_app.GetMainFrame();
    return frame && frame->IsDesktopMode();
}

void ToolSubPanels::SyncPageBrowser()
{
    m_app.PageBrowser().SyncCurrentPage();
}

void ToolSubPanels::InvalidatePageBrowser()
{
    if (CPageBroswerDialog* browser = m_app.PageBrowser().Browser(); browser && browser->GetSafeHwnd())
        browser->Invalidate(false);
}

// Reads the mode back from the page instead of assuming that the menu command took effect, then
// resets the buttons to match. The spotlight is tested first, so it wins if both it and the visor
// are visible; with neither, the panel returns to select mode.
void ToolSubPanels::FollowPageMode()
{
    Canvas* page = m_app.GetCurrentCanvas();
    if (!m_pSelect || !page)
        return;
    m_pSelect->SelectPanelMode() = page->IsSpotlightVisible() ? SelectPanelCommands::SpotlightMode
        : page->IsVisorVisible()                              ? SelectPanelCommands::VisorMode
                                                              : SelectPanelCommands::SelectMode;
    m_pSelect->ResetButtons();
}

void ToolSubPanels::MenuSpotlight()
{
    // SendMessage returns only once the menu panel has handled the command, so FollowPageMode
    // below sees the page's new state. A posted message would let it read the old one.
    if (CMenuDialog* menu = m_app.GetMenuDialog())
        menu->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(MenuId::Spotlight), 0), 0);
    FollowPageMode();
}

void ToolSubPanels::MenuScreenVisor()
{
    if (CMenuDialog* menu = m_app.GetMenuDialog())
        menu->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(MenuId::ScreenVisor), 0), 0);
    FollowPageMode();
}

void ToolSubPanels::HideVisorOptionPanel()
{
    if (m_pVisorOptions && m_pVisorOptions->IsWindowVisible())
        m_pVisorOptions->ShowWindow(SW_HIDE);
}

void ToolSubPanels::ShowToolTemplate()
{
    if (m_pPropertyPanel)
        m_pPropertyPanel->UpdateToolControls();
}
