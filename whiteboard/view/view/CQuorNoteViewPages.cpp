// CQuorNoteView: the change handler, switching pages and the page-wide selection commands.

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/DoCamGraphic.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/PenGraphic.h"
#include "platform/ui/UiThread.h"
#include "support/strings/Langtable.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/document/DocumentHost.h"
#include "whiteboard/view/tools/SelectedGraphics.h"
#include "whiteboard/view/view/CQuorNoteView.h"
#include "whiteboard/view/view/ViewHost.h"

#include <algorithm>
#include <cmath>

namespace {

// Answers the shown page's change notices and moves the view from one page to another. A notice
// either draws live ink at once or widens dirtyRect_, under dirtyLock_, and requests a repaint,
// which is posted when it comes from another thread. A page switch empties the selection, pauses
// and detaches from the old page, then attaches to the new one. The commands at the end fill the
// shared selection from the root graphic's children; clearing the page uses it as a working copy
// and records the removals for undo.
bool IsLiveCamera(const Graphic* g)
{
    if (!g || g->type != GRAPHIC_DOCCAM)
        return false;
    auto* camera = static_cast<const DoCamGraphic*>(g);
    // A rotated camera, or one without a frame source, counts as an ordinary graphic.
    return camera->graphicData.angle == 0 && camera->frameSource;
}

// Looks at the root's direct children, so a camera nested deeper is not reached. LeavePage holds
// the document lock around this call.
void PauseCameras(Canvas* page)
{
    for (Graphic* child : page->rootGraphic->subgraphics) {
        if (child->type == GRAPHIC_DOCCAM)
            static_cast<DoCamGraphic*>(child)->Pause();
    }
}

} // namespace

void CQuorNoteView::getSubjectDidChanged(const Subject* subject)
{
    if ((!backGraphics && !layeredGraphics_) || !document_ || !host_.HasMainFrame())
        return;
    // The cast is unchecked, so the view may be attached to nothing but canvases.
    auto* changedPage = static_cast<Canvas*>(const_cast<Subject*>(subject));
    Graphic* changed = changedPage ? changedPage->changedGraphic : nullptr;
    // A solid, opaque stroke being drawn shows its new ink at once (the pen tool, UI thread).
    if (changed && changed->type == GRAPHIC_PEN && changed->creating && changed->graphicData.lineStyle == 0
        && (changed->graphicData.strokeColor >> 24) >= 254 && UiThread::IsCurrent()
        && DrawLiveStroke(*static_cast<PenGraphic*>(changed)))
        return;
    // Off the UI thread the repaint is only posted: the camera's frame thread announces under the
    // graphic lock, which the paint it would wait for takes.
    if (redrawAll) {
        RequestRepaint();
        return;
    }
    if (!changed)
        return;
    const paint::RectF area = mapping_.ChangedArea(*changed, changedPage->size);
    {
        std::lock_guard<std::mutex> guard(dirtyLock_);
        // Must be worked out before the area is widened. A camera's notice on an empty area sets
        // 1; a second notice before the paint finds the area filled and sets 0, even if it comes
        // from a camera.
        cameraOnlyRepaint = IsLiveCamera(changed) && dirtyRect_.IsEmptyArea() ? 1 : 0;
        dirtyRect_ = UniteAreas(dirtyRect_, area);
    }
    RequestRepaint();
}

// Takes an area in page units. An X of -1 marks an area that needs no repaint.
void CQuorNoteView::RepaintPageArea(const paint::RectF& area)
{
    if (!page || area.X == -1)
        return;
    const float zoom = mapping_.zoomPercent / 100.0f;
    const float width = page->size.Width * zoom, height = page->size.Height * zoom;
    // Each side gets 2 page units and 2 pixels of margin, then is held within the page. At 50%
    // zoom, X 100 and width 40 give left 98 * 0.5 - 2 = 47 and right 142 * 0.5 + 2 = 73.
    const float left = std::clamp((area.X - 2) * zoom - 2, 0.0f, width);
    const float top = std::clamp((area.Y - 2) * zoom - 2, 0.0f, height);
    const float right = std::clamp((area.X + area.Width + 2) * zoom + 2, 0.0f, width);
    const float bottom = std::clamp((area.Y + area.Height + 2) * zoom + 2, 0.0f, height);
    // The origin is added but the scroll position is not; InvalidatePending subtracts it when the
    // area becomes a window rectangle.
    const paint::RectF shown(left + mapping_.originX, top + mapping_.originY, right - left, bottom - top);
    {
        std::lock_guard<std::mutex> guard(dirtyLock_);
        dirtyRect_ = UniteAreas(dirtyRect_, shown);
    }
    RequestRepaint();
}

void CQuorNoteView::RequestRepaint()
{
    if (UiThread::IsCurrent())
        return InvalidatePending();
    // One paint request on its way at a time; later notices only widen its area.
    if (repaintPosted_.exchange(true))
        return;
    // The view may be destroyed before the posted call runs. The weak pointer then fails to lock,
    // or yields null, and the call does nothing.
    std::weak_ptr<CQuorNoteView*> view = alive_;
    UiThread::Post([view] {
        if (auto alive = view.lock(); alive && *alive)
            (*alive)->InvalidatePending();
    });
}

// The window is asked for the pending area only; painting redraws it from the model.
void CQuorNoteView::InvalidatePending()
{
    if (redrawAll)
        return Invalidate(false);
    const paint::RectF area = PendingRepaint();
    if (area.IsEmptyArea())
        return;
    const POINT s = mapping_.scroll;
    // Rounds outwards so that partly covered pixels are included: 10.4 to 20.2 becomes 10 to 21,
    // and with a scroll of 5 the window gets 5 to 16.
    const RECT rect{LONG(std::floor(area.X)) - s.x, LONG(std::floor(area.Y)) - s.y,
        LONG(std::ceil(area.X + area.Width)) - s.x, LONG(std::ceil(area.Y + area.Height)) - s.y};
    InvalidateRect(rect, false);
}

// Clears the list alone: the graphics stay on their page and no notice goes out, so a caller that
// needs a repaint must ask for it.
void CQuorNoteView::EmptySelection()
{
    SelectedGraphics.clear();
}

void CQuorNoteView::LeavePage(Canvas* old)
{
    {
        CriticalSectionGuard guard(document_->Host().DocumentLock());
        PauseCameras(old);
    }
    // Detaches after the document lock is released; from then on the old page's changes no longer
    // reach this view.
    old->Detach(this);
}

// The index must have passed IsPageIndex, since the canvas is used without a null test. The old
// page must be left beforehand, because this method does not detach from it.
void CQuorNoteView::ShowPage(int index)
{
    pageIndex = index;
    page = document_->lxDocument->GetCanvas(index);
    page->Attach(this);
    InvalidateView();
}

// The order of the tests matters: the document and range checks protect the GetCanvas call, whose
// result may itself be null.
bool CQuorNoteView::IsPageIndex(int index) const
{
    return document_ && document_->lxDocument && index >= 0 && index < document_->lxDocument->count
        && document_->lxDocument->GetCanvas(index);
}

void CQuorNoteView::SetCurrentCanvas(int index)
{
    if (pingMode && !host_.ThumbnailSwitch())
        return;
    if (!IsPageIndex(index))
        return;
    EmptySelection();
    // An index of -1 means that no page is shown yet, so there is none to leave.
    if (pageIndex != -1) {
        Canvas* old = page ? page : GetViewCanvas();
        if (!old)
            return;
        LeavePage(old);
    }
    ShowPage(index);
    // In desktop mode the page fills the screen as it is, without scroll bars.
    if (!host_.DesktopAnnotationMode())
        UpdateScrollSizes();
    host_.PageShown(this);
    Invalidate(false);
}

// Works like SetCurrentCanvas, except that the caller names the page to leave; a null oldPage
// skips that step.
void CQuorNoteView::SwitchToPageForUndo(int index, Canvas* oldPage)
{
    if (pingMode && !host_.ThumbnailSwitch())
        return;
    if (!IsPageIndex(index))
        return;
    EmptySelection();
    if (pageIndex != -1 && oldPage)
        LeavePage(oldPage);
    ShowPage(index);
    // In desktop mode the page fills the screen as it is, without scroll bars.
    if (!host_.DesktopAnnotationMode())
        UpdateScrollSizes();
    host_.PageShown(this);
    Invalidate(false);
}

// The plainer switch: it does not look at ping or desktop mode, and it does not tell the host that
// a page was shown.
void CQuorNoteView::SwitchCanvas(int index)
{
    if (!IsPageIndex(index))
        return;
    EmptySelection();
    if (Canvas* old = GetViewCanvas(); old && pageIndex != -1)
        LeavePage(page ? page : old);
    ShowPage(index);
    UpdateScrollSizes();
    Invalidate(false);
}

void CQuorNoteView::OnSelectAll()
{
    if (!HasPages() || !page)
        return;
    EmptySelection();
    for (Graphic* child : page->rootGraphic->subgraphics) {
        const bool pinned = child->lockItem.unselectable;
        // A pen stroke still being drawn is not yet a finished object and stays out of the
        // selection.
        const bool inCreation = child->type == GRAPHIC_PEN && child->creating;
        if (!pinned && !child->lockItem.locked && !child->infiniteClone && !inCreation)
            SelectedGraphics.push_back(child);
    }
    page->rootGraphic->subjectDidChanged();
    host_.PageObjectsChanged(this);
}

void CQuorNoteView::SelectAllLocked()
{
    if (!HasPages() || !page)
        return;
    EmptySelection();
    const auto& children = page->rootGraphic->subgraphics;
    // The first child of a client page is the picture received from the server.
    const bool skipFirst = IsSharedClientPage(document_->undoContext, page);
    for (size_t i = skipFirst ? 1 : 0; i < children.size(); ++i) {
        if (children[i]->lockItem.locked)
            SelectedGraphics.push_back(children[i]);
    }
    page->rootGraphic->subjectDidChanged();
}

void CQuorNoteView::OnClearPage()
{
    if (!HasPages() || !page || host_.VoteRunning())
        return;
    CUndoList& history = document_->lxDocument->undoList;
    // Remembers the newest step before the clear, so that LabelStepMadeSince can tell whether a
    // new one was added.
    const CUndoData* topBefore = history.IsUndoEmpty() ? nullptr : history.GetTopUndoData();
    Graphic* root = page->rootGraphic;
    const bool clientPage = IsSharedClientPage(document_->undoContext, page);
    // The loop needs a copy because removing graphics changes the root's own list. Locked and
    // pinned graphics are taken as well.
    SelectedGraphics.assign(root->subgraphics.begin(), root->subgraphics.end());
    UndoContext& undo = document_->undoContext;
    const QString caption = QString::fromUtf16(zynGetString(u"MenuString", u"Clear Page", u"Clear Page"));
    if (!clientPage && !SelectedGraphics.empty())
        BeginUndoDataSet(undo, page, caption);
    for (Graphic* g : SelectedGraphics) {
        const auto& children = root->subgraphics;
        const auto at = std::find(children.begin(), children.end(), g);
        // On a client page the first child, the picture received from the server, stays.
        if (at == children.end() || (clientPage && at == children.begin()))
            continue;
        // The index is the position at the moment of removal: clearing A, B, C records 0 for each,
        // since those behind move up.
        const int index = int(at - children.begin());
        root->RemoveGraphics(g);
        if (clientPage) {
            // The selection still holds this pointer until EmptySelection below; later rounds
            // compare addresses but must not read through it.
            delete g; // no step holds what goes from a client page
            continue;
        }
        g->canvas = page;
        RecordUndoRemove(undo, g, index);
    }
    undo.addToOpenStep = 0;
    EmptySelection();

    // Only a step this clear made gets its caption; an empty or client page makes none.
    LabelStepMadeSince(topBefore, caption);
    root->subjectDidChanged();
    host_.PageObjectsChanged(this);
}
