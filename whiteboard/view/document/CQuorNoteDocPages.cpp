// The page operations that work through the current view: inserting and deleting pages.
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "support/strings/Langtable.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/document/DocumentHost.h"
#include "whiteboard/view/tools/CTool.h"

#include <algorithm>
#include <mutex>

namespace {

// The view leaves the page it showed (which may be gone already) and shows the one at index.
void showInView(DocumentView& view, int index)
{
    view.DetachFromPage();
    view.SetPageIndex(-1);
    view.ShowPage(index);
}

} // namespace

DocumentView* CQuorNoteDoc::ViewOfThisDocument()
{
    DocumentView* view = m_host.CurrentView();
    return view && view->ViewedDocument() == this ? view : nullptr;
}

void CQuorNoteDoc::InsertNewPage()
{
    DocumentView* view = ViewOfThisDocument();
    if (!lxDocument || !view)
        return;
    Canvas* page = NewBlankPage();
    const bool first = lxDocument->count == 0;
    if (first)
        view->SetPageIndex(-1);
    const int after = std::min(view->PageIndex(), lxDocument->count - 1);
    {
        std::lock_guard lock(m_host.DocumentLock());
        lxDocument->insertCanvas(after, CCanvasData{page, nullptr});
    }
    RecordUndoCreateCanvas(undoContext, page, after + 1,
        QString::fromUtf16(zynGetString(u"CPageBroswerDialog", u"InsertPage", u"Insert Page")));
    showInView(*view, after + 1);
    if (first)
        m_host.PanesShowFirstPage();
    m_host.PagesChanged();
}

void CQuorNoteDoc::DeleteCurrentPage()
{
    DocumentView* view = ViewOfThisDocument();
    if (!view || view->PingMode() || m_host.VoteRunning() || !lxDocument || lxDocument->count <= 1)
        return;
    const int index = view->PageIndex();
    Canvas* page = lxDocument->GetCanvas(index);
    if (!page || page->Get_Ping_Flag() != 0)
        return;
    m_host.FlushChangedGraphics();
    // A student's stroke in progress ends before its page can go.
    for (int pen = 0; pen < 6; ++pen) {
        CTool* tool = GetMultiInputPenTool(pen);
        if (tool && tool->state != ToolIdle)
            tool->OnLButtonUp(tool->owningView, 0, 0);
    }
    view->DetachFromPage();
    // The page after the deleted one takes its place, or the one before when it was the last.
    m_host.PanesLeavePage(lxDocument->GetCanvas(index + 1 < lxDocument->count ? index + 1 : index - 1), page);
    m_host.PageSharingEnds(*this, page);
    // A mirror of another computer's page cannot come back by undo: it goes for good.
    const bool forGood = IsSharedClientPage(undoContext, page);
    {
        std::lock_guard camera(m_host.CameraLock());
        if (m_host.SharedCurrentPage() == page)
            m_host.SetSharedCurrentPage(nullptr);
        {
            std::lock_guard lock(m_host.DocumentLock());
            if (forGood) {
                lxDocument->deleteCanvas(index);
            } else {
                RecordUndoRemoveCanvas(undoContext, page, index);
                lxDocument->removeCanvas(index);
            }
        }
        if (view->PageIndex() >= lxDocument->count)
            view->SetPageIndex(lxDocument->count - 1);
    }
    const int shown = view->PageIndex();
    if (shown < 0) {
        view->RedrawAll();
        return;
    }
    showInView(*view, shown);
    {
        std::lock_guard camera(m_host.CameraLock());
        m_host.SetSharedCurrentPage(lxDocument->GetCanvas(shown));
    }
    m_host.PagesChanged();
}

bool CQuorNoteDoc::InsertCanvasAfterCurrent(Canvas* page, CNetWorkPanel* panel)
{
    const int index = m_host.PageBrowserCurrentIndex();
    if (!lxDocument || !page || index < 0 || index >= lxDocument->count)
        return false;
    {
        std::lock_guard lock(m_host.DocumentLock());
        lxDocument->canvases.insert(lxDocument->canvases.begin() + index + 1, CCanvasData{page, panel});
    }
    ++lxDocument->count;
    // Its undo steps and its sharing entry are looked up through the page's document.
    page->document = lxDocument.get();
    if (DocumentView* view = ViewOfThisDocument()) {
        showInView(*view, index);
    }
    m_host.PagesChanged();
    return true;
}

void CQuorNoteDoc::OnNewPageAfterCurrent()
{
    Canvas* page = NewBlankPage();
    if (!InsertCanvasAfterCurrent(page, nullptr))
        delete page;
}
