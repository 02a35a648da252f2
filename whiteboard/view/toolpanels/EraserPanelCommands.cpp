/*
 * Carries out the eraser panel's choices on the current view's page, and the same clearings when a
 * page server's client asks for them. A local clearing offers itself to the server through
 * SendEraseCmdToServer; a true answer ends it there, except for Clear Page, which goes on locally.
 * Otherwise PageClearing or the view changes the page, and PageCleared brings the page browser up
 * to date. Remote clearings work on the page they are given and neither send to the server nor
 * sync the browser.
 */
#include "whiteboard/view/toolpanels/EraserPanelCommands.h"

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/GraphicType.h"
#include "support/strings/Langtable.h"
#include "support/strings/LocalText.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/toolpanels/PageClearing.h"
#include "whiteboard/view/toolpanels/ToolPanelHost.h"
#include "whiteboard/view/tools/CEraserTool.h"
#include "whiteboard/view/tools/SelectedGraphics.h"
#include "whiteboard/view/view/CQuorNoteView.h"

namespace {

Canvas* currentPage(CQuorNoteView* view)
{
    return view ? view->page : nullptr;
}

} // namespace

void EraserPanelCommands::SetWidth(int index)
{
    if (index < 0 || index >= int(kWidths.size()))
        return;
    // Stored before the view is looked up, so the choice survives without a document. Index 1, for
    // example, makes Width() return 60 either way.
    EraserWidthIndex = BYTE(index);
    CQuorNoteView* view = m_host.CurrentView();
    CQuorNoteDoc* document = view ? view->GetDocument() : nullptr;
    if (!document)
        return;
    document->eraserWidth = kWidths[size_t(index)];
    // The cast gives null when the document has no eraser tool or one of another type; then only
    // the document's own width changes.
    if (auto* eraser = dynamic_cast<CEraserTool*>(document->eraserTool.get()))
        eraser->width = kWidths[size_t(index)];
}

void EraserPanelCommands::PageCleared()
{
    m_host.SyncPageBrowser();
}

void EraserPanelCommands::ClearAllFreehands()
{
    if (m_host.SendEraseCmdToServer(EraseFreehands))
        return;
    // The selection holds plain pointers to graphics, so it is emptied before any of them can be
    // taken off the page.
    SelectedGraphics.clear();
    Canvas* page = currentPage(m_host.CurrentView());
    if (!page)
        return;
    PageClearing::RemoveTypes(
        *page, {GRAPHIC_PEN}, LocalText(u"CUndoTip", u"ClearAllFreehands", u"Clear All Freehands"));
    PageCleared();
}

void EraserPanelCommands::ClearShapesAndLines()
{
    // The server knows shapes and lines as separate kinds, so one click needs two commands. The
    // second is sent only after the first was taken over.
    if (m_host.SendEraseCmdToServer(EraseShapes)) {
        m_host.SendEraseCmdToServer(EraseLines);
        return;
    }
    SelectedGraphics.clear();
    Canvas* page = currentPage(m_host.CurrentView());
    if (!page)
        return;
    PageClearing::RemoveTypes(*page, {GRAPHIC_LINE, GRAPHIC_CHANGING_SHAPE},
        LocalText(u"CUndoTip", u"ClearAllShapesandLines", u"Clear All Shapes and Lines"));
    PageCleared();
}

// Without a vote the answer is yes. In vote mode it is no once the vote has started, and before
// that it depends on the vote page having a background.
bool EraserPanelCommands::VoteAllowsBackgroundClearing()
{
    return !m_host.VoteMode() || (!m_host.VoteStarted() && m_host.VotePageHasBackground());
}

void EraserPanelCommands::ClearBackground()
{
    // Checked before anything is sent, so a clearing the vote forbids doesn't reach the server
    // either.
    if (!VoteAllowsBackgroundClearing())
        return;
    if (m_host.SendEraseCmdToServer(EraseBackground))
        return;
    CQuorNoteView* view = m_host.CurrentView();
    Canvas* page = currentPage(view);
    if (!page || m_host.DesktopMode())
        return;
    // A page implies a view, so view is not null here. The browser is synced only if a picture was
    // really removed.
    if (PageClearing::RemoveBackgroundPicture(*page, view->GetDocument()->undoContext))
        PageCleared();
}

void EraserPanelCommands::ClearPage()
{
    // The page is cleared here as well: a client's own graphics lie on its mirror.
    m_host.SendEraseCmdToServer(ErasePage);
    CQuorNoteView* view = m_host.CurrentView();
    if (!currentPage(view))
        return;
    view->OnClearPage();
    PageCleared();
}

void EraserPanelCommands::RemoteClearFreehands(Canvas& page)
{
    PageClearing::RemoveTypes(page, {GRAPHIC_PEN}, QStringLiteral("Eraser"));
}

void EraserPanelCommands::RemoteClearShapesAndLines(Canvas& page)
{
    PageClearing::RemoveTypes(
        page, {GRAPHIC_LINE, GRAPHIC_CHANGING_SHAPE}, LocalText(u"MenuString", u"Eraser", u"Eraser"));
}

void EraserPanelCommands::RemoteClearBackground(Canvas& page)
{
    if (!VoteAllowsBackgroundClearing() || m_host.DesktopMode() || !page.document)
        return;
    CQuorNoteView* view = m_host.CurrentView();
    CQuorNoteDoc* document = view ? view->GetDocument() : nullptr;
    // The undo context comes from the current view's document, so a page of another document is
    // left alone; its step would otherwise land in the wrong history.
    if (!document || document->lxDocument.get() != page.document)
        return;
    PageClearing::RemoveBackgroundPicture(page, document->undoContext);
}

void EraserPanelCommands::RemoteClearPage(Canvas& page)
{
    CQuorNoteView* view = m_host.CurrentView();
    CQuorNoteDoc* document = view ? view->GetDocument() : nullptr;
    if (!document || document->lxDocument.get() != page.document)
        return;
    PageClearing::RemoveEveryGraphic(page, document->undoContext,
        LocalText(u"MenuString", u"Delete", u"Delete"),
        [this](Graphic* video) { m_host.VideoRemoved(video); });
}

// True means the command was recognised, not that something was removed: 18 returns true even when
// a vote blocks the clearing.
bool EraserPanelCommands::RunRemoteCommand(UINT command, Canvas& page)
{
    switch (command) {
    case 16:
        RemoteClearFreehands(page);
        return true;
    case 17:
        RemoteClearShapesAndLines(page);
        return true;
    case 18:
        RemoteClearBackground(page);
        return true;
    case 19:
        RemoteClearPage(page);
        return true;
    default:
        return false;
    }
}
