/*
 * Checks what a group derives from its members and what becomes of it when they are erased. Its
 * frame and stroke width come from the members, nested groups included. During erasing, a group
 * that keeps several members stays, while one left with a single member is replaced in its parent
 * by that member or a clone of it. The GroupErasing fixture puts a group on a page and opens an
 * undo set first, so the tests can inspect the recorded steps.
 */
#include "canvas/graphics/GroupGraphic.h"

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/tests/TrackedGraphic.h"
#include "canvas/undo/CUndoDataSet.h"
#include "canvas/undo/CUndoGive.h"
#include "canvas/undo/CUndoList.h"
#include "canvas/undo/CUndoRemove.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using paint::PointF;
using paint::RectF;

// Turned frames come out of sines and cosines, so exact equality would be too strict.
void ExpectFrame(const RectF& actual, const RectF& expected)
{
    EXPECT_NEAR(actual.X, expected.X, 1e-3);
    EXPECT_NEAR(actual.Y, expected.Y, 1e-3);
    EXPECT_NEAR(actual.Width, expected.Width, 1e-3);
    EXPECT_NEAR(actual.Height, expected.Height, 1e-3);
}

TEST(GroupFrame, BoxAroundTheMembersTurnedFrames)
{
    struct Member {
        RectF frame;
        float angle;
    };
    struct Case {
        const char* name;
        std::vector<Member> members;
        RectF expected;
    };
    // The box starts with its minimum at 9999 and its maximum at -9999, which the last two cases
    // expose: with no members the width is -9999 - 9999 = -19998, and a member at 10000 leaves the
    // minimum at 9999, giving 10010 - 9999 = 11. The quarter turn swaps 100 by 50 about the centre
    // (50, 25), so x starts at 50 - 25 and y at 25 - 50.
    const Case cases[] = {
        {"upright", {{{10, 10, 100, 50}, 0}, {{200, 300, 20, 20}, 0}}, {10, 10, 210, 310}},
        {"quarter_turn", {{{0, 0, 100, 50}, 90}}, {25, -25, 50, 100}},
        {"empty", {}, {9999, 9999, -19998, -19998}},
        {"far_right", {{{10000, 10000, 10, 10}, 0}}, {9999, 9999, 11, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroupGraphic group(0, 0, 1, 1);
        for (const Member& m : c.members) {
            auto* g = new TrackedGraphic(m.frame.X, m.frame.Y, m.frame.Width, m.frame.Height);
            g->graphicData.angle = m.angle;
            group.AddSubgraphic(g);
        }
        group.UpdateFrameSize();
        ExpectFrame(group.frame, c.expected);
    }
}

TEST(GroupFrame, NestedGroupsAreSizedFirst)
{
    GroupGraphic outer(0, 0, 1, 1);
    auto* inner = new GroupGraphic(0, 0, 1, 1);
    inner->AddSubgraphic(new TrackedGraphic(50, 60, 10, 10));
    outer.AddSubgraphic(inner);
    // One call on the outer group is enough. Had it used the inner group's old frame, the result
    // would be (0, 0, 1, 1).
    outer.UpdateFrameSize();
    ExpectFrame(inner->frame, {50, 60, 10, 10});
    ExpectFrame(outer.frame, {50, 60, 10, 10});
}

TEST(GroupStroke, LargestMemberWidthPassedUp)
{
    GroupGraphic outer(0, 0, 1, 1);
    auto* inner = new GroupGraphic(0, 0, 1, 1);
    outer.AddSubgraphic(inner);
    for (float w : {2.0f, 8.0f, 4.0f}) {
        auto* g = new TrackedGraphic;
        g->graphicData.strokeWidth = w;
        inner->AddSubgraphic(g);
    }
    inner->UpdateStrokeWidth();
    EXPECT_EQ(inner->graphicData.strokeWidth, 8);
    // The call was made on the inner group, and the outer one follows without a call of its own.
    EXPECT_EQ(outer.graphicData.strokeWidth, 8);
    GroupGraphic empty(0, 0, 1, 1);
    empty.UpdateStrokeWidth();
    EXPECT_EQ(empty.graphicData.strokeWidth, 0);
}

TEST(GroupGraphicBasics, DefaultsHitAndMove)
{
    GroupGraphic group;
    EXPECT_EQ(group.frame, RectF(5, 5, 5, 5));
    EXPECT_EQ(group.type, GRAPHIC_GROUP);
    EXPECT_EQ(group.graphicData.lineEndStyles, 34);
    auto* member = new TrackedGraphic(0, 0, 10, 10);
    group.AddSubgraphic(member);
    EXPECT_EQ(group.HitTest(PointF(5, 5)), &group);
    EXPECT_EQ(group.HitTest(PointF(500, 5)), nullptr);
    group.Offset(10, 20);
    EXPECT_EQ(member->frame, RectF(10, 20, 10, 10));
    // The group's frame is shifted along with its members, not recomputed: a box around the member
    // would be (10, 20, 10, 10).
    EXPECT_EQ(group.frame, RectF(15, 25, 5, 5));
}

// A member the erasers take out whole, or one that splits in two pieces.
class ErasableMember : public TrackedGraphic {
public:
    ErasableMember(float x, bool splits)
        : TrackedGraphic(x, 0, 10, 10)
        , splits(splits)
    {
    }
    // Returns 1 to be removed by the parent. A splitting member 10 wide at x 0 first leaves pieces
    // covering 0 to 4 and 6 to 10 in the parent's erasePieces, so it must have a parent.
    int Eraser(PointF, PointF, float, CUndoList&) override
    {
        if (!hitByEraser)
            return 0;
        if (splits) {
            superGraphic->erasePieces.push_back(new TrackedGraphic(frame.X, 0, 4, 10));
            superGraphic->erasePieces.push_back(new TrackedGraphic(frame.X + 6, 0, 4, 10));
        }
        return 1;
    }
    int EraserShape(PointF, float, CUndoList&) override { return hitByEraser; }
    bool splits;
    int hitByEraser = 1;
};

class GroupErasing : public testing::Test {
protected:
    GroupErasing()
    {
        page = new Canvas(nullptr, nullptr, nullptr);
        document.insertCanvas(-1, {page, nullptr});
        group = new GroupGraphic(0, 0, 100, 10);
        page->rootGraphic->AddSubgraphic(group);
        document.undoList.CreateUndoDataSet("Erase", page);
    }
    // The undo commands, and the removed graphics they hold, are dropped here while the page still
    // exists, since the document is destroyed after this body.
    ~GroupErasing() override
    {
        document.undoList.ClearUndo();
        document.undoList.ClearRedo();
    }
    // The cast holds as long as the set opened in the constructor is the newest undo step, so use
    // this before Undo.
    CUndoDataSet* Set() { return static_cast<CUndoDataSet*>(document.undoList.GetTopUndoData()); }
    LxDocument document;
    Canvas* page;
    GroupGraphic* group;
};

TEST_F(GroupErasing, CutStrokeLeavesThreeMembers)
{
    auto* cut = new ErasableMember(0, true);
    auto* kept = new ErasableMember(50, false);
    kept->hitByEraser = 0;
    group->AddSubgraphic(cut);
    group->AddSubgraphic(kept);
    EXPECT_EQ(page->rootGraphic->Eraser(PointF(0, 5), PointF(20, 5), 2, document.undoList), 0);
    // The cut member is gone, its two pieces are in, and kept remains. That makes one removal and
    // two creations in the undo set, and the group survives.
    EXPECT_EQ(group->subgraphics.size(), 3u);
    ASSERT_EQ(Set()->undoDataList.size(), 3u);
    EXPECT_NE(dynamic_cast<CUndoRemove*>(Set()->undoDataList[0].get()), nullptr);
}

TEST_F(GroupErasing, OneMemberLeftDissolvesIntoItsClone)
{
    auto* gone = new ErasableMember(0, false);
    auto* kept = new ErasableMember(50, false);
    kept->hitByEraser = 0;
    group->AddSubgraphic(gone);
    group->AddSubgraphic(kept);
    page->rootGraphic->Eraser(PointF(0, 5), PointF(20, 5), 2, document.undoList);
    Graphic* root = page->rootGraphic;
    ASSERT_EQ(root->subgraphics.size(), 1u);
    Graphic* dissolved = root->subgraphics[0];
    // The root receives a clone, because kept itself stays inside the removed group, where Undo
    // expects to find it.
    EXPECT_NE(dissolved, kept);
    EXPECT_EQ(dissolved->frame, kept->frame);
    EXPECT_EQ(group->subgraphics, (std::vector<Graphic*>{kept})); // still in the removed group
    document.undoList.Undo();
    EXPECT_EQ(root->subgraphics, (std::vector<Graphic*>{group}));
    EXPECT_EQ(group->subgraphics, (std::vector<Graphic*>{gone, kept}));
}

TEST_F(GroupErasing, SegmentTouchingTheGrownEdgeErasesNothing)
{
    group->AddSubgraphic(new ErasableMember(0, false));
    // Grown by 2: local x from -52 to 52; the group's centre is at page x 50.
    EXPECT_EQ(group->Eraser(PointF(102, -20), PointF(110, 20), 2, document.undoList), 0);
    EXPECT_EQ(group->subgraphics.size(), 1u);
    // Only the extents have to overlap: this segment starts at x 101, but by the time it reaches
    // the box's top at y -2 it is at about x 105, beyond the edge at 102. The result 1 asks the
    // parent to remove the group, now without members.
    EXPECT_EQ(group->Eraser(PointF(101, -20), PointF(110, 20), 2, document.undoList), 1);
}

TEST_F(GroupErasing, ShapeEraserMovesTheLastMemberUp)
{
    auto* gone = new ErasableMember(0, false);
    auto* kept = new ErasableMember(50, false);
    kept->hitByEraser = 0;
    group->AddSubgraphic(gone);
    group->AddSubgraphic(kept);
    Graphic* root = page->rootGraphic;
    EXPECT_EQ(root->EraserShape(PointF(5, 5), 2, document.undoList), 0);
    // Unlike the stroke eraser, this one moves kept itself to the root and makes no clone. The set
    // holds that move between two other steps, and undoing it has to put kept back into the group
    // before the check below.
    EXPECT_EQ(root->subgraphics, (std::vector<Graphic*>{kept}));
    EXPECT_EQ(kept->superGraphic, root);
    ASSERT_EQ(Set()->undoDataList.size(), 3u);
    EXPECT_NE(dynamic_cast<CUndoGive*>(Set()->undoDataList[1].get()), nullptr);
    document.undoList.Undo();
    EXPECT_EQ(root->subgraphics, (std::vector<Graphic*>{group}));
    EXPECT_EQ(group->subgraphics, (std::vector<Graphic*>{gone, kept}));
}

TEST(GroupClone, MembersBelongToTheNewGroup)
{
    Canvas page(nullptr, nullptr, nullptr);
    auto* group = new GroupGraphic(0, 0, 10, 10);
    page.rootGraphic->AddSubgraphic(group);
    group->AddSubgraphic(new TrackedGraphic);
    group->AddSubgraphic(new TrackedGraphic);
    std::unique_ptr<Graphic> copy(group->Clone());
    ASSERT_EQ(copy->subgraphics.size(), 2u);
    for (Graphic* m : copy->subgraphics) {
        EXPECT_EQ(m->superGraphic, copy.get());
        EXPECT_EQ(m->canvas, &page);
    }
    // The copy points to the same parent as the original, but the parent does not list it, so the
    // caller still owns it.
    EXPECT_EQ(copy->superGraphic, page.rootGraphic);
    EXPECT_EQ(page.rootGraphic->subgraphics.size(), 1u);
}

} // namespace
