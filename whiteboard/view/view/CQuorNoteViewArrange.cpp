// CQuorNoteView: the lock commands, the z-order moves, mirror and flip.

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/LargeImageGraphic.h"
#include "canvas/graphics/LockItem.h"
#include "support/strings/Langtable.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/tools/SelectedGraphics.h"
#include "whiteboard/view/view/CQuorNoteView.h"
#include "whiteboard/view/view/ViewHost.h"

#include <algorithm>

namespace {

// Applies lock, z-order, mirror and flip commands to the selected graphics. The command handlers
// are thin: each passes its values to SetLocks, MoveInOrder or Reflect, which do the work.
// SetLocks and Reflect open an undo step, record each graphic before changing it and then clear
// the flag that adds to the open step. MoveInOrder instead records the order under the page's root
// once, before the first move. All three end by telling the host that the page's objects changed.
LockItem Locks(BOOL locked, BOOL resize, BOOL rotate, BOOL move, BOOL erase, BOOL keepAspect)
{
    LockItem values;
    values.locked = locked;
    values.resizeLocked = resize;
    values.rotateLocked = rotate;
    values.moveLocked = move;
    values.eraseLocked = erase;
    values.keepAspect = keepAspect;
    return values;
}

// Removes g from pending and reports whether it was there, so a graphic already moved is not
// picked up by the next scan.
bool Take(std::vector<Graphic*>& pending, Graphic* g)
{
    const auto found = std::find(pending.begin(), pending.end(), g);
    if (found == pending.end())
        return false;
    pending.erase(found);
    return true;
}

} // namespace

void CQuorNoteView::SetLocks(const LockItem& values, const char16_t* caption, Cloners cloners)
{
    if (SelectedGraphics.empty())
        return;
    UndoContext& undo = document_->undoContext;
    BeginUndoDataSet(undo, SelectedGraphics.front()->canvas,
        QString::fromUtf16(zynGetString(u"MenuString", caption, caption)));
    for (Graphic* g : SelectedGraphics) {
        // Locking passes over infinite cloners, while OnUnlock includes them.
        if (cloners == Cloners::Skipped && g->infiniteClone)
            continue;
        // Must come before the assignment below, because the old lock values are passed from the
        // graphic itself.
        RecordUndoLock(undo, g, g->lockItem);
        const BOOL keepAspect = g->lockItem.keepAspect;
        g->lockItem = values;
        // Unlocking a video leaves its aspect as it was.
        if (!values.locked && g->type == GRAPHIC_VIDEO)
            g->lockItem.keepAspect = keepAspect;
        g->subjectDidChanged();
    }
    undo.addToOpenStep = 0;
    host_.PageObjectsChanged(this);
}

void CQuorNoteView::OnLockAll()
{
    SetLocks(Locks(1, 1, 1, 1, 1, 1), u"Lock All", Cloners::Skipped);
}

void CQuorNoteView::OnLockAspect()
{
    // Marks the graphic locked, protects it from erasing and fixes its aspect, but leaves
    // resizing, rotating and moving free.
    SetLocks(Locks(1, 0, 0, 0, 1, 1), u"Lock Aspect", Cloners::Skipped);
}

void CQuorNoteView::OnUnlock()
{
    SetLocks(Locks(0, 0, 0, 0, 0, 0), u"Unlock", Cloners::Included);
}

void CQuorNoteView::MoveInOrder(OrderMove move)
{
    if (!HasPages() || !page || SelectedGraphics.empty())
        return;
    // The first selected graphic decides which list is reordered; selected graphics with another
    // parent are never found in it and stay where they are.
    Graphic* parent = SelectedGraphics.front()->GetSuperGraphic();
    if (!parent)
        return;
    RecordUndoZOrder(document_->undoContext, page->rootGraphic);
    const bool clientPage = IsSharedClientPage(document_->undoContext, page);
    // Picked before anything moves, since the moves may change which child is first in the list.
    Graphic* sharedPicture = clientPage && !page->rootGraphic->subgraphics.empty()
        ? page->rootGraphic->subgraphics.front()
        : nullptr;
    std::vector<Graphic*> pending = SelectedGraphics;
    // Each scan moves the first selected graphic it meets and starts again, so every one
    // moves once.
    const bool fromTop = move == OrderMove::Forward || move == OrderMove::ToBottom;
    for (bool moved = true; moved;) {
        moved = false;
        // A copy, because the move calls change the parent's own list; the next scan takes a fresh
        // one. The loop ends after a scan that finds nothing pending.
        const std::vector<Graphic*> children = parent->subgraphics;
        for (size_t n = 0; n < children.size() && !moved; ++n) {
            Graphic* child = fromTop ? children[children.size() - 1 - n] : children[n];
            if (!Take(pending, child))
                continue;
            moved = true;
            switch (move) {
            case OrderMove::Forward:
                child->MoveForward();
                break;
            case OrderMove::Backward:
                child->MoveBackward();
                break;
            case OrderMove::ToTop:
                child->MoveToTop();
                break;
            case OrderMove::ToBottom:
                child->MoveToBottom();
                break;
            }
        }
    }
    // The picture shared by the page server stays under everything.
    if (sharedPicture && (move == OrderMove::Backward || move == OrderMove::ToBottom))
        sharedPicture->MoveToBottom();
    host_.PageObjectsChanged(this);
}

void CQuorNoteView::OnOrderForward()
{
    MoveInOrder(OrderMove::Forward);
}

void CQuorNoteView::OnOrderBackward()
{
    MoveInOrder(OrderMove::Backward);
}

void CQuorNoteView::OnOrderTop()
{
    MoveInOrder(OrderMove::ToTop);
}

void CQuorNoteView::OnOrderBottom()
{
    MoveInOrder(OrderMove::ToBottom);
}

void CQuorNoteView::Reflect(Reflection reflection)
{
    const bool mirror = reflection == Reflection::Mirror;
    if (SelectedGraphics.empty())
        return;
    Graphic* first = SelectedGraphics.front();
    // The first graphic answers for the whole selection: if it is locked or an infinite cloner,
    // nothing is reflected.
    if (first->lockItem.locked || first->infiniteClone)
        return;
    UndoContext& undo = document_->undoContext;
    const char16_t* caption = mirror ? u"Mirror" : u"Flip";
    BeginUndoDataSet(undo, first->canvas, QString::fromUtf16(zynGetString(u"MenuString", caption, caption)));
    for (Graphic* g : SelectedGraphics) {
        if (mirror) {
            RecordUndoMirror(undo, g);
            g->Mirror();
        } else {
            RecordUndoFlip(undo, g);
            g->Flip();
        }
        if (g->type == GRAPHIC_LARGE_IMAGE) {
            auto* large = static_cast<LargeImageGraphic*>(g);
            large->SetMovingState(0);
            large->ClippingImageArea();
        }
    }
    undo.addToOpenStep = 0;
    host_.PageObjectsChanged(this);
}

void CQuorNoteView::OnMirror()
{
    Reflect(Reflection::Mirror);
}

void CQuorNoteView::OnFlip()
{
    Reflect(Reflection::Flip);
}
