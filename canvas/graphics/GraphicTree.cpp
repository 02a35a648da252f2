// Graphic: adding and removing children, z-order, type removal, cloning and the erasers.
// Every change of a child list is made under the lock of the graphic that owns the list.

#include "canvas/graphics/Graphic.h"
#include "canvas/media/CSoundPlay.h"
#include "canvas/undo/CUndoCreate.h"
#include "canvas/undo/CUndoList.h"
#include "canvas/undo/CUndoRemove.h"

#include <algorithm>

// The new child goes to the end of the list, on top of its siblings. Its parent must be set before
// SetCanvas, which reads the canvas from there. It is not taken out of a former parent's list; the
// caller sees to that.
void Graphic::AddSubgraphic(Graphic* graphic)
{
    CriticalSectionGuard guard(*lock);
    graphic->superGraphic = this;
    subgraphics.push_back(graphic);
    graphic->SetCanvas();
    graphic->subjectDidChanged();
}

// Returns the place the child had, for the undo record; a graphic that is not in the list also
// gives 0. The graphic is detached but not deleted, and its superGraphic still points here.
int Graphic::RemoveGraphics(Graphic* graphic)
{
    auto found = std::find(subgraphics.begin(), subgraphics.end(), graphic);
    if (found == subgraphics.end())
        return 0;
    int index = int(found - subgraphics.begin());
    // A playing sound stops with the removal; an idle player stays for an undo to bring back.
    if (graphic->soundPlayer && graphic->soundPlayer->IsPlaying())
        StopAndFreeSound(graphic);
    // Raised while the graphic is still in the list and still has its canvas; both are gone by the
    // end.
    graphic->subjectDidChanged();
    {
        CriticalSectionGuard guard(*lock);
        subgraphics.erase(subgraphics.begin() + index);
    }
    CriticalSectionGuard guard(*graphic->lock);
    // A camera picture's frame notices read the page under the library lock on their own thread.
    CriticalSectionGuard library(LibraryLock());
    graphic->canvas = nullptr;
    return index;
}

// AddSubgraphic repoints each child to the target in the same order, so clearing the list here
// deletes nothing. The target must be another graphic, or the loop would grow the list it walks.
void Graphic::GiveSubgraphics(Graphic* target)
{
    for (Graphic* child : subgraphics)
        target->AddSubgraphic(child);
    CriticalSectionGuard guard(*lock);
    subgraphics.clear();
}

void Graphic::SetCanvas()
{
    // A graphic with a parent takes the parent's canvas first, so the recursion carries it down
    // the whole subtree. A root keeps its own and hands that on.
    if (superGraphic) {
        CriticalSectionGuard library(LibraryLock());
        canvas = superGraphic->canvas;
    }
    for (Graphic* child : subgraphics)
        child->SetCanvas();
}

namespace {

// Moves `graphic` to `to` in its parent's list; false when it is already there.
bool MoveInParent(Graphic* parent, Graphic* graphic, int (*target)(int from, int last))
{
    CriticalSectionGuard guard(*parent->lock);
    auto& list = parent->subgraphics;
    auto found = std::find(list.begin(), list.end(), graphic);
    if (found == list.end())
        return false;
    int from = int(found - list.begin());
    // The target is a final index in the full list, and it stays right after the erase. With four
    // children, moving 1 to 3 leaves three, and inserting at 3 appends.
    int to = target(from, int(list.size()) - 1);
    if (to == from)
        return false;
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, graphic);
    return true;
}

} // namespace

void Graphic::MoveToTop()
{
    if (superGraphic && MoveInParent(superGraphic, this, [](int, int last) { return last; }))
        subjectDidChanged();
}

void Graphic::MoveToBottom()
{
    if (superGraphic && MoveInParent(superGraphic, this, [](int, int) { return 0; }))
        subjectDidChanged();
}

void Graphic::MoveForward()
{
    // The clamp makes the topmost graphic its own target, so MoveInParent returns false and no
    // change is announced.
    if (superGraphic
        && MoveInParent(superGraphic, this, [](int from, int last) { return std::min(from + 1, last); }))
        subjectDidChanged();
}

void Graphic::MoveBackward()
{
    if (superGraphic && MoveInParent(superGraphic, this, [](int from, int) { return std::max(from - 1, 0); }))
        subjectDidChanged();
}

// Returns 1 when this graphic may go as a whole: a leaf of the type, or a parent whose children
// are all unlocked and returned 1. Such a parent leaves its children in place and is removed in
// one piece by its own parent. If a child must stay, the matching ones are removed here and 0 goes
// up. A page root removes its matches itself in either case. A parent's own type is not compared.
int Graphic::RemoveTypeGraphics(int removedType, CUndoList& undo)
{
    if (subgraphics.empty())
        return type == removedType ? 1 : 0;
    int result = 1;
    std::vector<Graphic*> collected;
    for (Graphic* child : subgraphics) {
        if (child->lockItem.locked) {
            result = 0;
            continue;
        }
        if (child->RemoveTypeGraphics(removedType, undo) == 1)
            collected.push_back(child);
        else
            result = 0;
    }
    if (type == GRAPHIC_PLAIN || result == 0) {
        for (Graphic* child : collected) {
            int index = RemoveGraphics(child);
            undo.TopDataSetAddUndoData(new CUndoRemove(child, index));
        }
    }
    return result;
}

// The copy points at the same parent but is not entered in that parent's list, and children are
// left to the caller.
void Graphic::CopyBaseInto(Graphic* copy)
{
    copy->frame = frame;
    copy->graphicData = graphicData;
    copy->lockItem = lockItem;
    copy->superGraphic = superGraphic;
    copy->canvas = canvas;
    copy->type = type;
    copy->infiniteClone = infiniteClone;
    copy->soundMode = soundMode;
}

Graphic* Graphic::Clone()
{
    Graphic* copy = MyNew();
    // The base comes first because AddSubgraphic passes the copy's canvas on to each cloned child.
    CopyBaseInto(copy);
    for (Graphic* child : subgraphics)
        copy->AddSubgraphic(child->Clone());
    return copy;
}

Graphic* Graphic::FindDoccamGraphic()
{
    if (type == GRAPHIC_DOCCAM)
        return this;
    for (auto it = subgraphics.rbegin(); it != subgraphics.rend(); ++it) {
        if (Graphic* found = (*it)->FindDoccamGraphic())
            return found;
    }
    return nullptr;
}

void Graphic::RemoveErased(const std::vector<Graphic*>& erased, CUndoList& undo)
{
    for (Graphic* child : erased) {
        // Each index counts after the earlier removals, so the records fit when put back in
        // reverse. Taking A and B from A, B, C records 0 and 0; B then A restores the order, while
        // A then B would give B, A, C.
        int index = RemoveGraphics(child);
        undo.TopDataSetAddUndoData(new CUndoRemove(child, index));
    }
}

void Graphic::AddErasePieces(CUndoList& undo)
{
    std::vector<Graphic*> pieces;
    // Swapping empties the member list before the pieces are added, so none can be added twice.
    pieces.swap(erasePieces);
    for (Graphic* piece : pieces) {
        AddSubgraphic(piece);
        undo.TopDataSetAddUndoData(new CUndoCreate(piece));
    }
}

// A child returns nonzero to ask its parent to remove it, and leaves what survives of it in the
// parent's erasePieces. Those are emptied before the children are asked, and added after the
// erased children are gone.
int Graphic::Eraser(PointF from, PointF to, float width, CUndoList& undo)
{
    if (lockItem.eraseLocked || lockItem.unselectable)
        return 0;
    erasePieces.clear();
    std::vector<Graphic*> erased;
    // A child may split itself while it is asked; walk a copy of the list.
    std::vector<Graphic*> children = subgraphics;
    for (Graphic* child : children) {
        if (child->Eraser(from, to, width, undo))
            erased.push_back(child);
    }
    RemoveErased(erased, undo);
    AddErasePieces(undo);
    return 0;
}

int Graphic::EraserShape(PointF at, float width, CUndoList& undo)
{
    if (lockItem.eraseLocked)
        return 0;
    erasePieces.clear();
    std::vector<Graphic*> erased;
    // The copy is needed because a group that dissolves in its own EraserShape appends its last
    // member to this very list during the loop.
    std::vector<Graphic*> children = subgraphics;
    for (Graphic* child : children) {
        if (child->EraserShape(at, width, undo))
            erased.push_back(child);
    }
    RemoveErased(erased, undo);
    return 0;
}
