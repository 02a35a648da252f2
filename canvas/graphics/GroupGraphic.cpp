/*
 * Makes several graphics act as one while each member keeps its own page coordinates. Hits, moves
 * and erasing go through the members, and the group's frame and stroke width are derived from
 * theirs. An eraser first gets a rough test against the group's box, then each member is asked,
 * and the undo list records what was removed or added. A return of 1 from either eraser tells the
 * parent to take the group out, because it is empty or its last member now lives on in the parent.
 */
#include "canvas/graphics/GroupGraphic.h"

#include "canvas/undo/CUndoCreate.h"
#include "canvas/undo/CUndoGive.h"
#include "canvas/undo/CUndoList.h"
#include "canvas/undo/CUndoRemove.h"
#include "platform/paint/Matrix.h"

#include <algorithm>
#include <cmath>

GroupGraphic::GroupGraphic()
    : Graphic(5, 5, 5, 5)
{
    InitGroup();
}

GroupGraphic::GroupGraphic(float x, float y, float width, float height)
    : Graphic(x, y, width, height)
{
    InitGroup();
}

void GroupGraphic::InitGroup()
{
    type = GRAPHIC_GROUP;
    graphicData.lineEndStyles = 34;
}

Graphic* GroupGraphic::MyNew()
{
    return new GroupGraphic(0, 0, 1, 1);
}

void GroupGraphic::DrawReally(paint::Graphics&, paint::Pen&) { }

Graphic* GroupGraphic::HitTest(PointF p)
{
    if (lockItem.unselectable)
        return nullptr;
    // The group's own frame is not tested, so a point in a gap between members misses.
    for (auto it = subgraphics.rbegin(); it != subgraphics.rend(); ++it) {
        if ((*it)->HitTest(p))
            return this;
    }
    return nullptr;
}

void GroupGraphic::OffsetReally(float dx, float dy)
{
    frame.X += dx;
    frame.Y += dy;
    // Members are placed on the page, not relative to the group, so they must move along with the
    // frame. Nested groups pass the offset further down.
    for (Graphic* member : subgraphics)
        member->OffsetReally(dx, dy);
}

Graphic* GroupGraphic::Clone()
{
    Graphic* copy = MyNew();
    copy->frame = frame;
    copy->graphicData = graphicData;
    copy->lockItem = lockItem;
    copy->infiniteClone = infiniteClone;
    copy->superGraphic = superGraphic;
    copy->canvas = canvas;
    copy->type = type;
    for (Graphic* member : subgraphics) {
        Graphic* memberCopy = member->Clone();
        // The parent has to be set before SetCanvas, which takes the canvas from it.
        memberCopy->superGraphic = copy;
        copy->subgraphics.push_back(memberCopy);
        memberCopy->SetCanvas();
    }
    return copy;
}

void GroupGraphic::UpdateFrameSize()
{
    subjectDidChanged();
    // An inside-out box, so that the first corner replaces all four sides.
    float left = 9999, top = 9999, right = -9999, bottom = -9999;
    for (Graphic* member : subgraphics) {
        // A nested group must be brought up to date first, as its frame is read just below.
        if (member->type == GRAPHIC_GROUP)
            static_cast<GroupGraphic*>(member)->UpdateFrameSize();
        paint::Matrix turn;
        member->GetTransformMatrix(turn);
        PointF centre = member->GetCenter();
        // The transform expects points around the origin, so the page corners are first shifted by
        // the member's centre. A 40 by 20 member centred on (100, 100) and given a quarter turn
        // then covers x 90 to 110 and y 80 to 120.
        turn.Translate(-centre.X, -centre.Y);
        const RectF& f = member->frame;
        PointF corners[4]
            = {{f.X, f.Y}, {f.X + f.Width, f.Y}, {f.X + f.Width, f.Y + f.Height}, {f.X, f.Y + f.Height}};
        turn.TransformPoints(corners, 4);
        for (const PointF& c : corners) {
            left = std::min(left, c.X);
            top = std::min(top, c.Y);
            right = std::max(right, c.X);
            bottom = std::max(bottom, c.Y);
        }
    }
    frame = RectF(left, top, right - left, bottom - top);
    subjectDidChanged();
}

void GroupGraphic::UpdateStrokeWidth()
{
    subjectDidChanged();
    graphicData.strokeWidth = 0;
    for (Graphic* member : subgraphics)
        graphicData.strokeWidth = std::max(graphicData.strokeWidth, member->graphicData.strokeWidth);
    // The parent reads this group's width in its own loop, so the new value must be in place
    // before the call. The climb ends at the first parent that is not a group.
    if (superGraphic && superGraphic->type == GRAPHIC_GROUP)
        static_cast<GroupGraphic*>(superGraphic)->UpdateStrokeWidth();
    subjectDidChanged();
}

void GroupGraphic::RemoveErasedMembers(const std::vector<Graphic*>& erased, CUndoList& list)
{
    for (Graphic* member : erased) {
        int index = RemoveGraphics(member);
        list.TopDataSetAddUndoData(new CUndoRemove(member, index));
    }
}

int GroupGraphic::Eraser(PointF p1, PointF p2, float radius, CUndoList& list)
{
    if (lockItem.eraseLocked || lockItem.unselectable)
        return 0;
    paint::Matrix toLocal;
    GetTransformMatrix(toLocal);
    toLocal.Invert();
    // The stroke is taken into the group's local coordinates for this test, and its bounding box
    // stands in for it. That is a coarse filter: the members get the page points and decide for
    // themselves. A level stroke has a box of height 0 and still passes when it runs strictly
    // inside the grown box.
    PointF a = toLocal.TransformPoint(p1), b = toLocal.TransformPoint(p2);
    RectF grown = GetOriginRect();
    grown.Inflate(radius, radius);
    RectF span(std::min(a.X, b.X), std::min(a.Y, b.Y), std::fabs(a.X - b.X), std::fabs(a.Y - b.Y));
    // The edges must cross; a segment that only touches the grown box erases nothing.
    bool overlaps = span.X < grown.GetRight() && grown.X < span.GetRight() && span.Y < grown.GetBottom()
        && grown.Y < span.GetBottom();
    if (!overlaps)
        return 0;

    erasePieces.clear();
    std::vector<Graphic*> erased;
    std::vector<Graphic*> members = subgraphics;
    for (Graphic* member : members) {
        if (member->Eraser(p1, p2, radius, list))
            erased.push_back(member);
    }
    RemoveErasedMembers(erased, list);
    // Nested groups that dissolved have left a clone of their survivor here. They are added before
    // the count below, so they count as members.
    std::vector<Graphic*> pieces;
    pieces.swap(erasePieces);
    for (Graphic* piece : pieces) {
        AddSubgraphic(piece);
        list.TopDataSetAddUndoData(new CUndoCreate(piece));
    }
    if (superGraphic && superGraphic->type == GRAPHIC_PLAIN)
        UpdateStrokeWidth();
    if (subgraphics.empty())
        return 1;
    if (subgraphics.size() == 1 && superGraphic) {
        // The parent adds this clone after removing the group. The original stays inside the
        // removed group, so putting the group back restores it complete.
        superGraphic->erasePieces.push_back(subgraphics.front()->Clone());
        return 1;
    }
    return 0;
}

int GroupGraphic::EraserShape(PointF p, float radius, CUndoList& list)
{
    if (lockItem.eraseLocked)
        return 0;
    paint::Matrix toLocal;
    GetTransformMatrix(toLocal);
    toLocal.Invert();
    RectF grown = GetOriginRect();
    grown.Inflate(radius, radius);
    if (!grown.Contains(toLocal.TransformPoint(p)))
        return 0;

    erasePieces.clear();
    std::vector<Graphic*> erased;
    std::vector<Graphic*> members = subgraphics;
    for (Graphic* member : members) {
        if (member->EraserShape(p, radius, list))
            erased.push_back(member);
    }
    RemoveErasedMembers(erased, list);
    if (subgraphics.empty())
        return 1;
    if (subgraphics.size() == 1 && superGraphic) {
        Graphic* last = subgraphics.front();
        // Here the member itself moves up instead of a clone. It must leave the group first:
        // RemoveGraphics clears its canvas, and AddSubgraphic then sets the new parent and canvas.
        // The other order would leave it on the page without a canvas.
        int index = RemoveGraphics(last);
        superGraphic->AddSubgraphic(last);
        list.TopDataSetAddUndoData(new CUndoGive(last, this, index, superGraphic));
        return 1;
    }
    return 0;
}
