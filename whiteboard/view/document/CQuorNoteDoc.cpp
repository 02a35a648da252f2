/*
 * Keeps the document's page model and undo context in step, adds and deletes pages, and chooses
 * the tool for a press. A model is replaced only after the undo context, page sharing and the view
 * have let go of the old one. Changes to the page list happen under the host's document lock, with
 * the model's count adjusted beside them. Services such as the tool number, the live image and the
 * locks come from the host, which must outlive the document.
 */
#include "whiteboard/view/document/CQuorNoteDoc.h"

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "platform/base/FileLock.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/Graphics.h"
#include "platform/ui/CWnd.h"
#include "whiteboard/view/document/DocumentHost.h"

#include <mutex>

// The eraser width is read from the parameter, not from m_host: eraserWidth is declared first and
// so is initialised before m_host is bound.
CQuorNoteDoc::CQuorNoteDoc(DocumentHost& host)
    : eraserWidth(EraserWidthFor(host.EraserSizes()))
    , m_host(host)
{
}

int CQuorNoteDoc::EraserWidthFor(const DocumentHost::EraserSizeButtons& buttons)
{
    if (buttons.large)
        return 125;
    if (buttons.medium)
        return 60;
    return 30;
}

CTool* CQuorNoteDoc::GetMultiInputPenTool(int pen)
{
    if (pen < 0 || pen > 5)
        return nullptr;
    return m_host.StudentPenTool(pen);
}

int CQuorNoteDoc::DoModalWithTopmostPanelsLowered(const std::function<int()>& question)
{
    // Raised again on every way out of the question. A panel hidden meanwhile is raised as
    // well: it must not come back beneath other windows.
    struct Lowered {
        std::vector<CWnd*> panels;
        ~Lowered()
        {
            // The handle is tested again because a panel's window may have been destroyed while
            // the question ran.
            for (CWnd* panel : panels)
                if (panel->GetSafeHwnd())
                    panel->SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        }
    } lowered;
    for (CWnd* panel : m_host.TopmostPanels()) {
        if (panel && panel->GetSafeHwnd() && panel->IsWindowVisible()) {
            panel->SetWindowPos(&CWnd::wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            // Only panels that were visible and have just been lowered are listed, so the
            // destructor raises no others.
            lowered.panels.push_back(panel);
        }
    }
    // The answer is computed before lowered is destroyed, so the panels rise after the question
    // closes, also when it throws.
    return question();
}

void CQuorNoteDoc::ResetLiveImage(std::unique_ptr<paint::Bitmap>& holder, int width, int height)
{
    // The old picture is freed before the new one is allocated, so the two never take memory
    // together.
    holder.reset();
    if (width <= 0 || height <= 0)
        return;
    holder = std::make_unique<paint::Bitmap>(width, height, paint::PixelFormat32bppARGB);
    paint::Graphics graphics(holder.get());
    graphics.Clear(paint::Color(255, 255, 255, 255));
}

CQuorNoteDoc::~CQuorNoteDoc()
{
    // The body runs while lxDocument still exists; the member is destroyed only afterwards, so
    // pending changes and page sharing are settled on a living model.
    m_host.FlushChangedGraphics();
    if (undoContext.owner == lxDocument.get())
        undoContext.owner = nullptr;
    if (lxDocument)
        m_host.PageSharingEnds(*this, nullptr);
}

BOOL CQuorNoteDoc::OnNewDocument()
{
    ReplacePageModel(NewPageModel(this));
    return TRUE;
}

std::unique_ptr<LxDocument> CQuorNoteDoc::NewPageModel(LxDocumentOwner* owner)
{
    auto model = std::make_unique<LxDocument>();
    model->owner = owner;
    model->drawVisitor = m_host.DecorationDrawer();
    return model;
}

void CQuorNoteDoc::ReplacePageModel(std::unique_ptr<LxDocument> model)
{
    // The context may point at the old model only while it lives.
    if (undoContext.owner == lxDocument.get())
        undoContext.owner = nullptr;
    undoContext.addToOpenStep = 0;
    if (lxDocument) {
        m_host.PageSharingEnds(*this, nullptr);
        // The view must not keep watching a page that dies with the old model.
        if (DocumentView* view = ViewOfThisDocument()) {
            view->DetachFromPage();
            view->SetPageIndex(-1);
        }
    }
    // The old model dies in this assignment, which is why everything above that points into it
    // must come first.
    lxDocument = std::move(model);
}

CTool* CQuorNoteDoc::GetCurrentTool()
{
    if (!m_host.HasCurrentFrame())
        return selectTool.get();
    // A visible spotlight overrides the tool bar's choice.
    if (Canvas* page = m_host.GetCurrentCanvas(); page && page->IsSpotlightVisible())
        return selectTool.get();
    switch (m_host.ToolId()) {
    case ToolEraser:
        return eraserTool.get();
    case ToolObjectEraser:
        return eraserShapeTool.get();
    case ToolPen:
        return penTool.get();
    case ToolShape:
        return shapeTool.get();
    case ToolLine:
        return lineTool.get();
    case ToolText:
        return textTool.get();
    case ToolWebLink:
        return webLinkTool.get();
    // Any number not listed above chooses the select tool.
    default:
        return selectTool.get();
    }
}

Canvas* CQuorNoteDoc::NewBlankPage()
{
    return new Canvas(m_host.LiveImage(), m_host.LiveImagePicture(), m_host.InstallFolder());
}

void CQuorNoteDoc::OnNewPage()
{
    AddCanvas(NewBlankPage(), nullptr);
}

void CQuorNoteDoc::AddCanvas(Canvas* page, CNetWorkPanel* panel)
{
    if (!lxDocument || !page)
        return;
    {
        std::lock_guard lock(m_host.DocumentLock());
        lxDocument->addCanvas(CCanvasData{page, panel});
    }
    ++lxDocument->count;
}

void CQuorNoteDoc::DeleteCanvas()
{
    if (!lxDocument || lxDocument->count <= 0)
        return;
    m_host.FlushChangedGraphics();
    Canvas* first = lxDocument->GetCanvas(0);
    m_host.PageSharingEnds(*this, first);
    // The camera lock is taken before the document lock and held to the end. Code that needs both
    // must use the same order, or two threads can block each other.
    std::lock_guard camera(m_host.CameraLock());
    if (m_host.SharedCurrentPage() == first)
        m_host.SetSharedCurrentPage(nullptr);
    {
        std::lock_guard lock(m_host.DocumentLock());
        lxDocument->deleteCanvas();
    }
    --lxDocument->count;
}

void CQuorNoteDoc::DeleteEveryPage()
{
    // DeleteCanvas removes the first page and lowers the count by one, so three pages take three
    // rounds.
    while (lxDocument && lxDocument->count > 0)
        DeleteCanvas();
}

void CQuorNoteDoc::AddBlankPageWhenEmpty()
{
    if (lxDocument && lxDocument->count == 0)
        OnNewPage();
}
