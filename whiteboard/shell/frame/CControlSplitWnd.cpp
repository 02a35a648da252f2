/*
 * Remembers ping and zoom for each pane slot of a split frame and keeps the panes on valid pages
 * when the document or the layout changes. The store methods write the current pane's values;
 * building a layout reads the ping flags back, restoring a saved one reads the zooms. Page changes
 * start from the current view, which supplies the document and the page index the other panes are
 * adjusted to. Saving has to come before restoring, since the layout, the active pane and the page
 * pointers pass between them in the members.
 */
#include "whiteboard/shell/frame/CControlSplitWnd.h"

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/frame/FramePanelHooks.h"
#include "whiteboard/shell/frame/PaneView.h"
#include "whiteboard/shell/frame/SplitLayouts.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/view/CQuorNoteView.h"

namespace {

LxDocument* modelOf(const CQuorNoteView* view)
{
    CQuorNoteDoc* document = view ? view->GetDocument() : nullptr;
    return document ? document->lxDocument.get() : nullptr;
}

// The first index of the page in the document, -1 when it left it.
int findPage(LxDocument& model, const Canvas* page)
{
    // A null page ends the loop before its first step. Only addresses are compared, so a saved
    // pointer is looked up without touching the page behind it.
    for (int j = 0; page && j < model.count; ++j) {
        if (model.GetCanvas(j) == page)
            return j;
    }
    return -1;
}

// The flag and the invalidation come first, because UpdateWindow paints at once and only what is
// already invalid.
void redrawNow(CQuorNoteView& view)
{
    view.redrawAll = 1;
    view.InvalidateView();
    view.UpdateWindow();
}

} // namespace

CControlSplitWnd::CControlSplitWnd(CMainFrame& frame)
    : frame_(frame)
{
    // A slot that was never stored must restore at 100 %, not at the 0 the array starts with.
    m_nZoom.fill(100);
}

CControlSplitWnd::~CControlSplitWnd() = default;

CQuorNoteView* CControlSplitWnd::LayoutView(int k) const
{
    IPaneView* pane = frame_.GetLayoutPane(k);
    return pane ? pane->GetBoardView() : nullptr;
}

// A view with a negative page index, as an emptied pane has, counts as no view, so callers can use
// the index without checking it.
CQuorNoteView* CControlSplitWnd::CurrentView() const
{
    CQuorNoteView* view = frame_.GetCurrentBoardView();
    return view && view->pageIndex >= 0 ? view : nullptr;
}

// Entry 0 serves the single layout. In a split the current view is searched among the panes: pane
// 2 of 4 goes to entry 4 * 3 / 2 + 2 = 8. A current view found in no pane stores nothing.
void CControlSplitWnd::StoreActive(bool zoom)
{
    CQuorNoteView* current = CurrentView();
    if (!current)
        return;
    const int layout = frame_.GetLayout();
    auto store = [&](int entry) {
        (zoom ? m_nZoom : m_nPing)[size_t(entry)] = zoom ? current->ZoomPercent() : current->pingMode;
    };
    if (layout == kSingleLayout) {
        store(0);
        return;
    }
    const int panes = PaneCount(layout);
    for (int k = 0; k < panes; ++k) {
        if (LayoutView(k) == current) {
            store(PaneRecordIndex(panes, k));
            return;
        }
    }
}

void CControlSplitWnd::StoreActivePaneState()
{
    StoreActive(false);
}

void CControlSplitWnd::StoreActivePaneZoom()
{
    StoreActive(true);
}

void CControlSplitWnd::ApplyCommandToSplitPanes()
{
    const int layout = frame_.GetLayout();
    // The stored zoom is not used here. Ping is only ever switched on: a stored 0 leaves the
    // view's mode as it is.
    auto apply = [](CQuorNoteView& view, int ping) {
        view.SetZoomPercent(100);
        // Ping mode raises the pane's own page, each pane once.
        if (ping)
            view.SetPingMode(1);
    };
    if (layout == kSingleLayout) {
        if (CQuorNoteView* view = CurrentView())
            apply(*view, m_nPing[0]);
        return;
    }
    const int panes = PaneCount(layout);
    for (int k = 0; k < panes; ++k) {
        if (CQuorNoteView* view = LayoutView(k))
            apply(*view, m_nPing[size_t(PaneRecordIndex(panes, k))]);
    }
}

void CControlSplitWnd::UpdatePanesShowingCanvas(Canvas* replacement, Canvas* deleted)
{
    CQuorNoteView* current = CurrentView();
    LxDocument* model = modelOf(current);
    if (!current || !model)
        return;
    // The current view's index marks where the page goes out, and the count still includes that
    // page.
    const int a = current->pageIndex;
    const int count = model->count;
    const int panes = PaneCount(frame_.GetLayout());
    for (int k = 0; k < panes && frame_.GetLayout() != kSingleLayout; ++k) {
        CQuorNoteView* view = LayoutView(k);
        if (!view || view == current)
            continue;
        if (deleted && view->page == deleted) {
            deleted->Detach(view);
            if (replacement) {
                replacement->Attach(view);
                view->page = replacement;
                // The index the replacement will have after the removal: of 5 pages, deleting
                // index 4 leaves the pane on 3, deleting index 2 leaves it on 2, where the next
                // page moves up.
                view->pageIndex = a + 1 == count ? a - 1 : a;
                redrawNow(*view);
            } else {
                view->page = nullptr;
                view->pageIndex = -1;
                redrawNow(*view);
                if (CWnd* parent = view->GetParent())
                    parent->Invalidate(true);
            }
        } else if (view->pageIndex >= a) {
            // Pages behind the deleted one move down by one: with a = 2 a pane at 4 goes to 3. An
            // index of 0 stays 0.
            view->pageIndex = view->pageIndex > 0 ? view->pageIndex - 1 : 0;
            redrawNow(*view);
            if (CWnd* parent = view->GetParent())
                parent->Invalidate(true);
        }
    }
}

void CControlSplitWnd::RedrawAllSplitPanes()
{
    CQuorNoteView* current = CurrentView();
    Canvas* page = current ? current->page : nullptr;
    if (!page || frame_.GetLayout() == kSingleLayout)
        return;
    const int panes = PaneCount(frame_.GetLayout());
    for (int k = 0; k < panes; ++k) {
        CQuorNoteView* view = LayoutView(k);
        if (!view || view == current)
            continue;
        // Only Attach is called, so the panes are expected to come in without a page, as
        // UpdatePanesShowingCanvas leaves them when there is no replacement.
        page->Attach(view);
        view->page = page;
        view->pageIndex = current->pageIndex;
        redrawNow(*view);
    }
}

void CControlSplitWnd::SaveSplitLayout()
{
    const int layout = frame_.GetLayout();
    m_nLayout = layout;
    // Pane 0 stays the active one if the current view is not found among the panes.
    m_nActivePane = 0;
    if (layout == kSingleLayout)
        return;
    CQuorNoteView* current = CurrentView();
    const int panes = PaneCount(layout);
    for (int k = 0; k < panes && k < kMaxPanes; ++k) {
        CQuorNoteView* view = LayoutView(k);
        m_pPages[size_t(k)] = view ? view->page : nullptr;
        if (view && view == current)
            m_nActivePane = k;
    }
}

void CControlSplitWnd::RestoreSplitLayout()
{
    IPaneView* v = frame_.GetCurrentPaneView();
    if (!v || v->GetPageIndex() < 0)
        return;
    const CQuorNoteView* board = v->GetBoardView();
    // The user's page and its index are taken before the switch below, which rebuilds the panes
    // and may change which view is current.
    Canvas* p = board ? board->page : nullptr;
    const int m = v->GetPageIndex();
    FramePanelHooks& hooks = frame_.App().FrameHooks();
    // The layout command takes the page browser's current page, the one the user is on, as
    // the first page of the rebuilt panes.
    hooks.SyncCurrentPage();
    hooks.RefreshThumbnails();
    if (m_nLayout != kSingleLayout && m_nLayout != 6)
        frame_.SwitchLayout(m_nLayout);
    // Read back from the frame instead of m_nLayout, since for the values excluded above no switch
    // was made.
    const int layout = frame_.GetLayout();
    if (layout == kSingleLayout) {
        if (CQuorNoteView* single = frame_.GetCurrentBoardView()) {
            single->SetCurrentCanvas(m);
            single->SetZoomPercent(m_nZoom[0]);
            single->UpdateScrollSizes();
        }
        return;
    }
    const int panes = PaneCount(layout);
    for (int k = 0; k < panes; ++k) {
        IPaneView* pane = frame_.GetLayoutPane(k);
        CQuorNoteView* view = pane ? pane->GetBoardView() : nullptr;
        LxDocument* model = modelOf(view);
        if (!view || !model)
            continue;
        // A pane that was not active returns to its saved page; if that page has left the
        // document, the pane keeps the one the new layout gave it.
        if (k != m_nActivePane) {
            Canvas* saved = k < kMaxPanes ? m_pPages[size_t(k)] : nullptr;
            if (saved != view->page) {
                if (const int j = findPage(*model, saved); j >= 0)
                    view->SwitchCanvas(j);
            }
        } else if (const int j = findPage(*model, p); j >= 0) {
            // The active pane takes the user's present page instead of its saved one. Making it
            // current changes what the thumbnails refer to, hence the second refresh.
            view->SwitchCanvas(j);
            frame_.SetCurrentPane(pane->GetLogicalColumn(), pane->GetLogicalRow());
            hooks.RefreshThumbnails();
        }
        // Zoom goes before the scroll sizes, which depend on it.
        view->SetZoomPercent(m_nZoom[size_t(PaneRecordIndex(panes, k))]);
        view->UpdateScrollSizes();
    }
}

void CControlSplitWnd::RedrawActiveSplitPane()
{
    CQuorNoteView* current = CurrentView();
    LxDocument* model = modelOf(current);
    if (!model || frame_.GetLayout() == kSingleLayout)
        return;
    const int panes = PaneCount(frame_.GetLayout());
    for (int k = 0; k < panes; ++k) {
        CQuorNoteView* view = LayoutView(k);
        if (!view)
            continue;
        // A page still in the document needs only its new index, no repaint. A pane without a page
        // also gives -1 and goes on to page 0.
        if (const int j = findPage(*model, view->page); j >= 0) {
            view->pageIndex = j;
            continue;
        }
        if (view->page)
            view->page->Detach(view);
        Canvas* first = model->GetCanvas(0);
        if (first)
            first->Attach(view);
        view->page = first;
        // Without a first page the pane is left empty, with a null page and index -1.
        view->pageIndex = first ? 0 : -1;
        redrawNow(*view);
    }
}
