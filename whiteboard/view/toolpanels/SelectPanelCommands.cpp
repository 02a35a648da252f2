/*
 * Makes the select tool current and takes the spotlight and the screen shade off the current page,
 * or passes those two modes on to the host's menu commands. The mode is set even when no main
 * window or page is there to act on.
 */
#include "whiteboard/view/toolpanels/SelectPanelCommands.h"

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/toolpanels/ToolPanelHost.h"
#include "whiteboard/view/tools/ToolGlobals.h"
#include "whiteboard/view/view/CQuorNoteView.h"

void SelectPanelCommands::OnSelect()
{
    SelectPanelMode = SelectMode;
    if (!m_host.HasMainWindow())
        return;
    ::ToolId = 0;
    CQuorNoteView* view = m_host.CurrentView();
    CQuorNoteDoc* document = view ? view->GetDocument() : nullptr;
    Canvas* page
        = document && document->lxDocument ? document->lxDocument->GetCanvas(view->pageIndex) : nullptr;
    if (!page)
        return;
    ::FlushChangedGraphics();
    if (page->IsSpotlightVisible())
        page->SetSpotlightVisible(0);
    // The option panel belongs to the shade, so it is hidden only when a visible shade is switched
    // off.
    if (page->IsVisorVisible()) {
        page->SetVisorVisible(0);
        m_host.HideVisorOptionPanel();
    }
    // Notified after both overlays are off, so that observers see the final state.
    if (Graphic* root = page->GetRootGraphic())
        root->subjectDidChanged();
    m_host.InvalidatePageBrowser();
}

void SelectPanelCommands::OnSpotlight()
{
    m_host.MenuSpotlight();
}

void SelectPanelCommands::OnScreenVisor()
{
    m_host.MenuScreenVisor();
}
