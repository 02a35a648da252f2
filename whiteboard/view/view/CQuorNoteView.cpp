// CQuorNoteView: creation, mapping, zoom and scrolling.

#include "whiteboard/view/view/CQuorNoteView.h"

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "platform/paint/Graphics.h"
#include "platform/ui/CScrollBar.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/document/UndoRecording.h"
#include "whiteboard/view/view/ViewContextMenus.h"
#include "whiteboard/view/view/ViewHost.h"
#include "whiteboard/view/view/ViewScrollBars.h"

#include <QWidget>
#include <algorithm>

namespace {

// Views are numbered from 0 again once one has been destroyed.
int viewCounter = 0;

} // namespace

CQuorNoteView::CQuorNoteView(CQuorNoteDoc* document, ViewHost& host)
    : document_(document)
    , host_(host)
    , alive_(std::make_shared<CQuorNoteView*>(this))
{
    // BackBuffer() dereferences this pointer, so it has to point at a bitmap from the start; there
    // is no window yet to take a size from.
    backBuffer = std::make_unique<paint::Bitmap>(1, 1, paint::PixelFormat32bppRGB);
}

CQuorNoteView::~CQuorNoteView()
{
    *alive_ = nullptr;
    // The page would otherwise go on notifying an observer that no longer exists.
    if (page)
        page->Detach(this);
    backGraphics.reset();
    viewCounter = 0;
}

bool CQuorNoteView::Create(CWnd* parent, const RECT& rect, UINT id)
{
    if (!CreateEx(0, "CQuorNoteView", QString(), WS_CHILD | WS_VISIBLE, rect, parent, id))
        return false;
    // Taken only after the window exists, so a failed creation uses up no number.
    viewNumber = viewCounter++;
    // A click gives the view the keyboard, for its shortcuts.
    if (QWidget* widget = GetWidget()) {
        widget->setFocusPolicy(Qt::ClickFocus);
        // Every pixel comes from the back buffer (or the window background where the page is
        // not), so the frame beneath is not painted first at every point of a stroke.
        widget->setAttribute(Qt::WA_OpaquePaintEvent);
    }
    RegisterDropTarget();
    // The callback captures this, which is sound because the view owns the bars. If it runs before
    // the assignment is done, ArrangeScrollBars finds scrollBars_ null and returns; hence the
    // explicit call that follows.
    scrollBars_ = std::make_unique<ViewScrollBars>(*this, [this] { ArrangeScrollBars(); });
    ArrangeScrollBars();
    return true;
}

RECT CQuorNoteView::ViewRect() const
{
    // Before Create has made the bars, the whole client area counts as the view.
    if (!scrollBars_)
        return GetClientRect();
    const SIZE client = scrollBars_->Layout().client;
    return {0, 0, client.cx, client.cy};
}

// The bars follow the range and the window's size; a changed client area shows more or less.
void CQuorNoteView::ArrangeScrollBars()
{
    if (!scrollBars_)
        return;
    const SIZE before = scrollBars_->Layout().client;
    scrollBars_->Arrange(scrollSize_, mapping_.scroll);
    // Handing the current position back clamps it to the client size that Arrange has just
    // settled. With a range of 1000 and a client height growing from 600 to 800, a scroll of 400
    // becomes 200.
    SetScrollPosition(mapping_.scroll);
    const SIZE after = scrollBars_->Layout().client;
    if (before.cx != after.cx || before.cy != after.cy)
        InvalidateView();
}

bool CQuorNoteView::HasPages() const
{
    return document_ && document_->lxDocument && document_->lxDocument->count > 0;
}

Canvas* CQuorNoteView::GetViewCanvas() const
{
    if (!HasPages())
        return nullptr;
    return document_->lxDocument->GetCanvas(pageIndex);
}

void CQuorNoteView::ClientToCanvas(POINT& point) const
{
    point = mapping_.ClientToCanvas(point);
}

// Converts in place. Without a page to show, the point stays as it came, whereas ClientToCanvas
// converts in every case.
void CQuorNoteView::CanvasToClient(POINT& point) const
{
    if (GetViewCanvas())
        point = mapping_.CanvasToClient(point);
}

// Refreshes the origin kept in mapping_ and returns it; while no page is shown, the origin stored
// last comes back. The rectangle starts at 0, 0, so its right and bottom serve as width and
// height.
POINT CQuorNoteView::ComputePageOrigin()
{
    if (page) {
        const RECT client = ViewRect();
        mapping_.ComputePageOrigin({client.right, client.bottom}, page->size);
    }
    return {mapping_.originX, mapping_.originY};
}

void CQuorNoteView::UpdateScrollSizes()
{
    Canvas* shown = GetViewCanvas();
    if (!shown)
        return;
    // Must be set before ArrangeScrollBars, which lays out the bars and clamps the scroll position
    // from it.
    scrollSize_ = mapping_.ScrollSizes(shown->size);
    ArrangeScrollBars();
    InvalidateView();
}

SIZE CQuorNoteView::ClientSize() const
{
    const RECT client = ViewRect();
    return {client.right, client.bottom};
}

void CQuorNoteView::SetScrollPosition(POINT position)
{
    const SIZE client = ClientSize();
    // A range of 1024 in a client width of 800 allows 0 to 224. Where the page is smaller than the
    // client, the inner max makes the upper bound 0, since std::clamp is undefined when its upper
    // bound lies below its lower one.
    mapping_.scroll.x = std::clamp<LONG>(position.x, 0, std::max<LONG>(0, scrollSize_.cx - client.cx));
    mapping_.scroll.y = std::clamp<LONG>(position.y, 0, std::max<LONG>(0, scrollSize_.cy - client.cy));
    if (scrollBars_)
        scrollBars_->SetPosition(mapping_.scroll);
}

BOOL CQuorNoteView::OnScrollBy(SIZE amount, BOOL doScroll)
{
    // A direction without its bar does not scroll.
    if (scrollBars_ && !scrollBars_->Layout().horizontal)
        amount.cx = 0;
    if (scrollBars_ && !scrollBars_->Layout().vertical)
        amount.cy = 0;
    const POINT old = mapping_.scroll;
    const POINT before = old;
    SetScrollPosition({old.x + amount.cx, old.y + amount.cy});
    const POINT moved = mapping_.scroll;
    // At the end of the range the clamp gives back the old position, so no repaint is asked for.
    if (moved.x == before.x && moved.y == before.y)
        return FALSE;
    // A trial call: the clamped move has shown that scrolling is possible, then the old offset
    // returns to the mapping and nothing is redrawn.
    if (!doScroll) {
        mapping_.scroll = before;
        return TRUE;
    }
    // A scroll redraws the whole window: the visible rectangle changed.
    Invalidate(false);
    return TRUE;
}

void CQuorNoteView::OnMouseWheel(short delta)
{
    // One line first, then the usual three lines a notch, at most a page.
    const LONG line = std::max<LONG>(1, scrollSize_.cy / 100);
    const LONG pageStep = std::max<LONG>(1, scrollSize_.cy / 10);
    const LONG direction = delta >= 0 ? -1 : 1;
    OnScrollBy({0, direction * line});
    // A delta below 120 still counts as one notch. With a range of 768 the line is 7 and the page
    // step 76: a delta of -120 scrolls down 7 and then 21, while -480 scrolls 7 and then 76, as 84
    // is capped.
    const LONG notches = std::max(1, std::abs(delta) / 120);
    OnScrollBy({0, direction * std::min(3 * line * notches, pageStep)});
}

// A bar's line is a tenth of its page, its page a tenth of the range, as the wheel takes them.
void CQuorNoteView::OnScroll(bool horizontal, UINT code, int position)
{
    host_.EndTextEditing();
    host_.HideVideoControlPanel();
    const LONG range = horizontal ? scrollSize_.cx : scrollSize_.cy;
    const LONG pageStep = std::max<LONG>(1, range / 10);
    const LONG line = std::max<LONG>(1, range / 100);
    const LONG now = horizontal ? mapping_.scroll.x : mapping_.scroll.y;
    LONG amount = 0;
    switch (code) {
    case SB_LINEUP:
        amount = -line;
        break;
    case SB_LINEDOWN:
        amount = line;
        break;
    case SB_PAGEUP:
        amount = -pageStep;
        break;
    case SB_PAGEDOWN:
        amount = pageStep;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        // The thumb reports an absolute position, while OnScrollBy takes a distance.
        amount = position - now;
        break;
    default:
        return;
    }
    OnScrollBy(horizontal ? SIZE{amount, 0} : SIZE{0, amount});
    // The bar shows where the view ended, also when it did not move.
    SetScrollPosition(mapping_.scroll);
}

LRESULT CQuorNoteView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MOUSEWHEEL) {
        // The cast to short keeps the sign: a delta of -120 arrives as 0xFF88 and would otherwise
        // read as 65416, reversing the direction.
        OnMouseWheel(short(HIWORD(wParam)));
        return 1;
    }
    if (message == WmActivate) {
        OnActivate(LOWORD(wParam));
        return 0;
    }
    if (message == WM_HSCROLL || message == WM_VSCROLL) {
        OnScroll(message == WM_HSCROLL, LOWORD(wParam), HIWORD(wParam));
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CQuorNoteView::ZoomToFit(int mode)
{
    Canvas* shown = GetViewCanvas();
    if (!shown)
        return;
    // Twice: the first zoom changes the scroll bars and with them the client size.
    for (int pass = 0; pass < 2; ++pass) {
        // Measured anew in each pass. A page of 1000 x 500 in a client area of 800 x 600 gives 0.8
        // by width and 1.2 by height, so mode 0 takes 0.8 and the whole page fits.
        const SIZE client = ClientSize();
        const float byWidth = float(client.cx) / shown->size.Width;
        const float byHeight = float(client.cy) / shown->size.Height;
        float scale = 1.0f;
        if (mode == 0)
            scale = std::min(byWidth, byHeight);
        else if (mode == 1)
            scale = byWidth;
        else if (mode == 2)
            scale = byHeight;
        host_.SetZoomScale(scale);
    }
}

void CQuorNoteView::ExtendPageRight(int amount, PageUndo undo)
{
    if (page)
        ResizePage(page->size.Width + float(amount), page->size.Height, undo);
}

void CQuorNoteView::ExtendPageDown(int amount, PageUndo undo)
{
    if (page)
        ResizePage(page->size.Width, page->size.Height + float(amount), undo);
}

void CQuorNoteView::ResizePage(float width, float height, PageUndo undo)
{
    // The callers have checked page; this check also ensures that document_ is set, which the undo
    // record needs.
    if (!GetViewCanvas())
        return;
    // Recorded before SetFrame, while the page still has its old size.
    if (undo == PageUndo::Recorded)
        RecordUndoExtendCanvas(document_->undoContext, page);
    page->SetFrame(width, height);
    page->SetVisorFitToCanvas();
    UpdateScrollSizes();
}

void CQuorNoteView::ExtendActivePageToWindow()
{
    if (!host_.DesktopAnnotationMode() || !page)
        return;
    // Both comparisons use this one measurement. A page of 1024 x 768 in a client area of 1280 x
    // 900 grows by 256 to the right, then by 132 down; a side that is already large enough is left
    // alone, so the page never shrinks here.
    const SIZE client = ClientSize();
    const LONG width = LONG(page->size.Width);
    if (width < client.cx)
        ExtendPageRight(int(client.cx - width), PageUndo::NotRecorded);
    const LONG height = LONG(page->size.Height);
    if (height < client.cy)
        ExtendPageDown(int(client.cy - height), PageUndo::NotRecorded);
}

float CQuorNoteView::PageZoom() const
{
    return page ? page->scaleX : 1.0f;
}

// Changes the page's scale alone; the zoom percentage and the scroll range are updated through
// their own methods.
void CQuorNoteView::SetPageZoom(float factor)
{
    if (page)
        page->SetScale(factor);
}

// Without a page, this and PageHeight answer 1024 x 768, the same size scrollSize_ starts with, so
// callers get a nonzero size.
float CQuorNoteView::PageWidth() const
{
    return page ? page->size.Width : 1024;
}

float CQuorNoteView::PageHeight() const
{
    return page ? page->size.Height : 768;
}

void CQuorNoteView::StoreActivePaneZoom()
{
    host_.StoreActivePaneZoom(this);
}

void CQuorNoteView::InvalidateView()
{
    // Set before the paint is requested, so that the paint finds the flag however soon it runs.
    redrawAll = 1;
    Invalidate(false);
}

CriticalSection& CQuorNoteView::GraphicListLock() const
{
    return host_.GraphicListLock();
}
