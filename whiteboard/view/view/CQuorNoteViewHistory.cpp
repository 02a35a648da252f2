// CQuorNoteView: grouping, and undo and redo.

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/GroupGraphic.h"
#include "canvas/undo/CUndoList.h"
#include "support/strings/Langtable.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/tools/SelectedGraphics.h"
#include "whiteboard/view/view/CQuorNoteView.h"
#include "whiteboard/view/view/ViewHost.h"

#include <algorithm>

namespace {

// OnGroup erases these four types from the selection itself before it counts members. A pen stroke
// selected with a video therefore leaves one graphic, and no group is made.
bool NeverGrouped(const Graphic* g)
{
    return g->type == GRAPHIC_DOCCAM || g->type == GRAPHIC_VIDEO || g->type == GRAPHIC_VOTING_QUESTION
        || g->type == GRAPHIC_VOTING_CHOICE;
}

// One such member is enough for OnGroup to lock the aspect of the whole new group. A nested group
// answers through its own flag, so its members need not be searched again.
bool KeepsAspectInGroup(const Graphic* g)
{
    return g->type == GRAPHIC_TEXT || g->type == GRAPHIC_VOTING_QUESTION || g->type == GRAPHIC_VOTING_CHOICE
        || g->type == GRAPHIC_AUDIO || g->type == GRAPHIC_WEB_LINK
        || (g->type == GRAPHIC_GROUP && g->lockItem.keepAspect);
}

bool IsSelected(const Graphic* g)
{
    return std::find(SelectedGraphics.begin(), SelectedGraphics.end(), g) != SelectedGraphics.end();
}

// The parent of the first selected graphic, the command's own undo step opened when asked.
Graphic* ParentOfSelection(UndoContext& undo, int ownStep, const char* caption)
{
    // The selection must not be empty here; both callers test that before they call.
    Graphic* first = SelectedGraphics.front();
    Graphic* parent = first->GetSuperGraphic();
    // A graphic without a parent opens no step, so the callers can return on null with nothing to
    // close.
    if (parent && ownStep)
        BeginUndoDataSet(undo, first->canvas, QString::fromLatin1(caption));
    return parent;
}

} // namespace

void CQuorNoteView::OnGroup(int ownStep)
{
    std::erase_if(SelectedGraphics, NeverGrouped);
    if (SelectedGraphics.size() < 2 || SelectedGraphics.front()->lockItem.locked)
        return;
    UndoContext& undo = document_->undoContext;
    Graphic* parent = ParentOfSelection(undo, ownStep, "Group");
    if (!parent)
        return;
    // The 1 by 1 frame is a placeholder until UpdateFrameSize runs with the members inside.
    auto* group = new GroupGraphic(0, 0, 1, 1);
    parent->AddSubgraphic(group);
    RecordUndoCreate(undo, group, QString());
    // A copy, because RemoveGraphics changes the parent's list during the loop. The copy already
    // holds the new group, which is skipped because it is not selected.
    const std::vector<Graphic*> children = parent->subgraphics;
    // Members are taken in page order, not in the order of selection, so their stacking survives.
    // With children a, b, c, d and b and d selected, b is recorded at 1 and d at 3 - 1 = 2, its
    // place once b has gone.
    for (size_t index = 0, moved = 0; index < children.size(); ++index) {
        Graphic* child = children[index];
        if (!IsSelected(child))
            continue;
        // Earlier members have left the list already.
        const int at = int(index - moved++);
        parent->RemoveGraphics(child);
        group->AddSubgraphic(child);
        RecordUndoGive(undo, child, parent, at, group);
    }
    // Closed just by the call that opened it; with ownStep zero the flag stays as the caller set
    // it.
    if (ownStep)
        undo.addToOpenStep = 0;
    group->UpdateFrameSize();
    SelectedGraphics.assign(1, group);
    group->UpdateStrokeWidth();
    if (std::any_of(group->subgraphics.begin(), group->subgraphics.end(), KeepsAspectInGroup))
        group->lockItem.keepAspect = 1;
}

void CQuorNoteView::OnUngroup(int ownStep)
{
    // The lock of the first selected graphic decides for the whole selection.
    if (SelectedGraphics.empty() || SelectedGraphics.front()->lockItem.moveLocked)
        return;
    UndoContext& undo = document_->undoContext;
    Graphic* parent = ParentOfSelection(undo, ownStep, "Ungroup");
    if (!parent)
        return;
    // Kept apart until the end, because SelectedGraphics is still being walked and then thinned
    // out.
    std::vector<Graphic*> freed;
    for (Graphic* g : SelectedGraphics) {
        if (g->type != GRAPHIC_GROUP)
            continue;
        // The group's list is walked whole and emptied afterwards. Position 0 is recorded for each
        // child, the place it would have if the children were taken from the front one by one.
        for (Graphic* child : g->subgraphics) {
            parent->AddSubgraphic(child);
            RecordUndoGive(undo, child, g, 0, parent);
            freed.push_back(child);
        }
        // Held to the end of this pass of the loop, so the list is emptied under the group's own
        // lock.
        CriticalSectionGuard guard(*g->lock);
        g->subgraphics.clear();
    }
    // A second pass, so the groups leave the page after their children have moved out. Graphics
    // that are not groups stay selected.
    for (auto it = SelectedGraphics.begin(); it != SelectedGraphics.end();) {
        Graphic* g = *it;
        if (g->type != GRAPHIC_GROUP) {
            ++it;
            continue;
        }
        const auto& siblings = parent->subgraphics;
        // The position has to be found before the removal, since the undo record needs it.
        const auto at = std::find(siblings.begin(), siblings.end(), g);
        const int index = int(at - siblings.begin());
        parent->RemoveGraphics(g);
        g->canvas = page;
        RecordUndoRemove(undo, g, index);
        it = SelectedGraphics.erase(it);
    }
    if (ownStep)
        undo.addToOpenStep = 0;
    SelectedGraphics.insert(SelectedGraphics.end(), freed.begin(), freed.end());
}

void CQuorNoteView::AfterHistoryStep(Canvas* stepPage, Canvas* takenPage)
{
    if (takenPage)
        takenPage->Detach(this);
    // Without a page from the step, or a page in this view, there is nothing to switch to, but the
    // repaint and the notice below still happen.
    if (stepPage && page) {
        // A view in ping mode moves its count with it, so the pages' counts stay balanced.
        const bool pingMove = pingMode && takenPage && takenPage->Get_Ping_Flag() > 0;
        // With levels 1 on the old page and 0 on the new one, the move leaves 0 and 1. The mode is
        // off during the switch itself, and the old level is lowered before it.
        if (pingMove) {
            takenPage->Decrease_Ping_Level();
            pingMode = 0;
        }
        SwitchToPageForUndo(document_->lxDocument->GetCanvasIndex(stepPage), page);
        if (pingMove) {
            pingMode = 1;
            if (page)
                page->Increase_Ping_Level();
        }
    }
    InvalidateView();
    host_.PageObjectsChanged(this);
}

void CQuorNoteView::OnEditUndo()
{
    Canvas* shown = GetViewCanvas();
    if (!shown || IsSharedClientPage(document_->undoContext, shown) || host_.StudentPenBusy())
        return;
    CUndoList& history = document_->lxDocument->undoList;
    if (history.IsUndoEmpty())
        return;
    // The tip is compared with the caption in the current language, and before Undo, which moves
    // the history on to another step.
    const QString clonePage
        = QString::fromUtf16(zynGetString(u"PageBrowserMenuString", u"Clone Page", u"Clone Page"));
    // The cloned page is about to go.
    if (history.GetUndoTip().compare(clonePage, Qt::CaseInsensitive) == 0)
        host_.ReleasePageMedia(pageIndex);
    // The step can take selected graphics off the page, so the selection is let go first.
    EmptySelection();
    // Asked before Undo as well, while the history still describes the step about to be undone.
    if (history.IsCanvasUndo() == 1)
        host_.StopPageServer(document_->lxDocument->GetNetwork(history.GetCanvasIndex()));
    history.Undo();
    // Both pages are read after the step has run; redo follows the same order with its own pair.
    AfterHistoryStep(history.GetSubscribedUndoCanvas(), history.GetUnsubscribedUndoCanvas());
    host_.PanesFollowHistory();
    host_.HideVideoControlPanel();
}

void CQuorNoteView::OnEditRedo()
{
    Canvas* shown = GetViewCanvas();
    if (!shown || IsSharedClientPage(document_->undoContext, shown))
        return;
    CUndoList& history = document_->lxDocument->undoList;
    if (history.IsRedoEmpty())
        return;
    // The selected graphics are told while they can still be reached through the selection.
    for (Graphic* g : SelectedGraphics)
        g->subjectDidChanged();
    EmptySelection();
    history.Redo();
    AfterHistoryStep(history.GetSubscribedRedoCanvas(), history.GetUnsubscribedRedoCanvas());
    host_.PanesFollowHistory();
}
