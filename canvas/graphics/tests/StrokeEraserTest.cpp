/*
 * Checks erasing at three levels: one segment against the eraser's shape, a whole path cut into
 * the runs that remain, and strokes on a page replaced by their pieces. The eraser is a capsule, a
 * band around the line between two positions with a disc at either end. On the page, Eraser()
 * works from the root down, swaps a touched stroke for its pieces and records the swap in the undo
 * data set opened just before. Two pieces are wrapped in a group, while a single piece, or pieces
 * of a stroke already in a group, go straight to the parent.
 */
#include "canvas/graphics/StrokeEraser.h"

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/document/Observer.h"
#include "canvas/graphics/GroupGraphic.h"
#include "canvas/graphics/ManyPatternGraphic.h"
#include "canvas/graphics/PenGraphic.h"
#include "canvas/undo/CUndoList.h"
#include "platform/paint/GraphicsPath.h"
#include "platform/paint/Matrix.h"
#include "platform/paint/Pen.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

using paint::PointF;
using Points = std::vector<PointF>;

// Each message names the other coordinate, so a failed comparison tells which point it was.
void ExpectPointNear(PointF actual, PointF expected)
{
    EXPECT_NEAR(actual.X, expected.X, 1e-3) << "y " << actual.Y;
    EXPECT_NEAR(actual.Y, expected.Y, 1e-3) << "x " << actual.X;
}

void ExpectErasedPoints(const Points& actual, const Points& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        ExpectPointNear(actual[i], expected[i]);
}

TEST(EraserCapsule, SegmentsAreClassifiedAgainstBandAndDiscs)
{
    // The band runs from x 3 to 7 between y -10 and 10, with discs of radius 2 at both ends.
    struct Case {
        const char* name;
        PointF a, b;
        int code;
        // The end points after the call, which moves them in place to the capsule's edge. Only an
        // end outside a touched capsule is moved; with MISSES and BOTH_INSIDE the points stay as
        // they were.
        PointF movedA, movedB;
    };
    // In the last case the line passes 1.5 units from the disc's centre at (5, -10), so it is
    // inside for the square root of 4 - 2.25 = 1.75 on either side of x 5. It never meets the
    // band, so the discs need a test of their own.
    const Case cases[] = {
        {"across the band", {0, 0}, {10, 0}, StrokeEraser::CROSSES, {3, 0}, {7, 0}},
        {"across the band backwards", {10, 0}, {0, 0}, StrokeEraser::CROSSES, {7, 0}, {3, 0}},
        {"inside the end disc", {4, -11}, {6, -11}, StrokeEraser::BOTH_INSIDE, {4, -11}, {6, -11}},
        {"beside the capsule", {20, -5}, {20, 5}, StrokeEraser::MISSES, {20, -5}, {20, 5}},
        {"leaving", {5, 0}, {10, 0}, StrokeEraser::LEAVES, {5, 0}, {7, 0}},
        {"entering", {0, 0}, {5, 0}, StrokeEraser::ENTERS, {3, 0}, {5, 0}},
        {"leaving through the disc", {5, -11}, {5, -20}, StrokeEraser::LEAVES, {5, -11}, {5, -12}},
        {"through the end disc only", {0, -11.5f}, {10, -11.5f}, StrokeEraser::CROSSES,
            {5 - std::sqrt(1.75f), -11.5f}, {5 + std::sqrt(1.75f), -11.5f}},
    };
    StrokeEraser eraser({5, -10}, {5, 10}, 2);
    // r1 and r2 lie along one long side of the band and r3 and r4 along the other; r1 and r3
    // belong to the start, r2 and r4 to the end.
    ExpectPointNear(eraser.r1, {7, -10});
    ExpectPointNear(eraser.r2, {7, 10});
    ExpectPointNear(eraser.r3, {3, -10});
    ExpectPointNear(eraser.r4, {3, 10});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Copies, because the call overwrites its two end points.
        PointF a = c.a, b = c.b;
        EXPECT_EQ(StrokeEraser::GetEraserLineIntersection(
                      eraser.from, eraser.to, eraser.r1, eraser.r2, eraser.r3, eraser.r4, 2, a, b),
            c.code);
        ExpectPointNear(a, c.movedA);
        ExpectPointNear(b, c.movedB);
    }
}

TEST(EraserCapsule, PointsInsideAreInTheBandOrAnEndDisc)
{
    StrokeEraser eraser({5, -10}, {5, 10}, 2);
    struct Case {
        PointF p;
        bool inside;
    };
    // The edges count as inside: (3, 10) is on the band's side and (5, -12) on the disc's rim.
    // Near the rounded end, (6.9, -11.9) is about 2.69 from the centre and outside, though a
    // square end would contain it; (6.4, -11.4) is about 1.98 away and inside.
    for (const Case& c :
        {Case{{5, 0}, true}, Case{{3, 10}, true}, Case{{7.01f, 0}, false}, Case{{5, -12}, true},
            Case{{5, 12.01f}, false}, Case{{6.9f, -11.9f}, false}, Case{{6.4f, -11.4f}, true}}) {
        SCOPED_TRACE(testing::Message() << c.p.X << "," << c.p.Y);
        PenGraphic pen;
        PointF p = c.p;
        EXPECT_EQ(pen.PointInEraser(eraser.from, eraser.to, eraser.r1, eraser.r2, eraser.r3, eraser.r4, 2, p),
            c.inside ? 1 : 0);
    }
    PenGraphic pen;
    // 2 * 4 + 3 * -5 = -7.
    EXPECT_EQ(pen.dot({2, 3}, {4, -5}), -7);
}

TEST(EraserWalk, CutsThePathIntoTheRunsOutsideTheCapsule)
{
    const Points line{{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}};
    struct Case {
        const char* name;
        Points path;
        float x; // the eraser runs from (x, -10) to (x, 10) with radius 2
        bool touched;
        std::vector<Points> runs;
    };
    // At x 15 the eraser covers 13 to 17, so the run before it ends at 13 and the next starts at
    // 17. At x 20 it covers 18 to 22, and the vertex at 20 disappears with it. A path that starts
    // or ends inside yields no empty run on that side.
    const Case cases[] = {
        {"middle", line, 15, true, {{{0, 0}, {10, 0}, {13, 0}}, {{17, 0}, {20, 0}, {30, 0}, {40, 0}}}},
        {"last point", line, 40, true, {{{0, 0}, {10, 0}, {20, 0}, {30, 0}, {38, 0}}}},
        {"first point", line, 0, true, {{{2, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}}}},
        {"a stretch right at the start", {{14, 0}, {20, 0}, {30, 0}}, 15, true,
            {{{17, 0}, {20, 0}, {30, 0}}}},
        {"a vertex inside", line, 20, true, {{{0, 0}, {10, 0}, {18, 0}}, {{22, 0}, {30, 0}, {40, 0}}}},
        {"all inside", {{14, 0}, {16, 0}}, 15, true, {}},
        {"beside", line, 60, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StrokeEraser eraser({c.x, -10}, {c.x, 10}, 2);
        std::vector<Points> runs;
        // The return value tells two empty results apart: "all inside" is touched and leaves
        // nothing, while "beside" is untouched and must be left alone by the caller.
        ASSERT_EQ(eraser.Cut(c.path, runs), c.touched);
        ASSERT_EQ(runs.size(), c.runs.size());
        for (size_t i = 0; i < runs.size(); ++i)
            ExpectErasedPoints(runs[i], c.runs[i]);
    }
}

TEST(EraserWalk, OutlineWalkStopsOneStepShortOfTheOutline)
{
    paint::GraphicsPath path;
    path.AddLine(PointF(20, -10), PointF(20, 10));
    // A pen of width 2 makes the vertical line at x 20 an outline from x 19 to 21.
    paint::Pen pen(paint::Color(0xFF000000), 2);
    PointF a(0, 0), b(40, 0);
    // Both ends walk towards the outline and stop at the last position outside it: 18 rather than
    // 19 from the left, 22 rather than 21 from the right.
    EXPECT_EQ(StrokeEraser::GetCircileLineIntersection(path, pen, {}, 0, a, b), 3);
    ExpectPointNear(a, {18, 0});
    ExpectPointNear(b, {22, 0});
    // With the first point already on the outline only the second one is moved, and the code
    // changes from 3 to 1.
    PointF onIt(20, 0), away(40, 0);
    EXPECT_EQ(StrokeEraser::GetCircileLineIntersection(path, pen, {}, 0, onIt, away), 1);
    ExpectPointNear(away, {22, 0});
}

class Counter : public Observer {
public:
    void getSubjectDidChanged(const Subject*) override { ++notices; }
    int notices = 0;
};

// A page with one finished horizontal stroke from (100, 100) to (220, 100).
class Erasing : public testing::Test {
protected:
    Erasing()
    {
        page = new Canvas(nullptr, nullptr, nullptr);
        document.insertCanvas(-1, {page, nullptr});
        root = page->rootGraphic;
    }
    template <class Pen> Pen* AddStroke(Graphic* parent)
    {
        // For pen classes whose constructor takes a fifth argument; plain pens use
        // AddPlainStroke().
        auto* stroke = new Pen(0, 0, 0, 0, nullptr);
        Draw(stroke, parent);
        return stroke;
    }
    PenGraphic* AddPlainStroke(Graphic* parent)
    {
        auto* stroke = new PenGraphic(0, 0, 0, 0);
        Draw(stroke, parent);
        return stroke;
    }
    static void Draw(PenGraphic* stroke, Graphic* parent)
    {
        parent->AddSubgraphic(stroke);
        // Five points at 100, 130, 160, 190 and 220. These values are exact in float, so the loop
        // does reach 220.
        for (float x = 100; x <= 220; x += 30)
            stroke->Creation(PointF(x, 100), PointF(x, 100));
        stroke->EndCreation();
    }
    // Erases along x from y 80 to 120 as one user action.
    void EraseAt(float x, float radius = 5)
    {
        // The data set is opened first so that everything the eraser records lands in it, and one
        // Undo() takes back the whole action.
        document.undoList.CreateUndoDataSet(QStringLiteral("Erase"), page);
        root->Eraser(PointF(x, 80), PointF(x, 120), radius, document.undoList);
    }
    static Points PagePoints(Graphic* graphic)
    {
        // A finished path is stored relative to its frame's centre. The graphic's matrix adds
        // position, turn and mirroring, which makes points of different pieces comparable.
        paint::Matrix m;
        graphic->GetTransformMatrix(m);
        Points points = static_cast<PathGraphic*>(graphic)->path->GetPoints();
        m.TransformPoints(points.data(), int(points.size()));
        return points;
    }
    LxDocument document;
    Canvas* page;
    Graphic* root;
};

TEST_F(Erasing, MiddleCutMakesTwoPiecesInAGroupWithTheStrokesFrame)
{
    PenGraphic* stroke = AddPlainStroke(root);
    // Copied before erasing, for comparison with the group that takes the stroke's place.
    const paint::RectF frame = stroke->frame;
    EraseAt(160);
    ASSERT_EQ(root->subgraphics.size(), 1u);
    auto* group = dynamic_cast<GroupGraphic*>(root->subgraphics[0]);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->frame, frame);
    ASSERT_EQ(group->subgraphics.size(), 2u);
    const Points left = PagePoints(group->subgraphics[0]), right = PagePoints(group->subgraphics[1]);
    ExpectPointNear(left.front(), {100, 100});
    // Radius 5 at x 160 removes 155 to 165.
    ExpectPointNear(left.back(), {155, 100});
    ExpectPointNear(right.front(), {165, 100});
    ExpectPointNear(right.back(), {220, 100});
    for (Graphic* piece : group->subgraphics) {
        EXPECT_NE(dynamic_cast<PenGraphic*>(piece), nullptr);
        EXPECT_EQ(piece->creating, 0);
        EXPECT_EQ(piece->superGraphic, group);
    }

    // One step takes the cut back and does it again.
    document.undoList.Undo();
    // Undo brings back the very same stroke object and Redo the same group, so neither may be
    // deleted while the undo list can still return to it.
    EXPECT_EQ(root->subgraphics, std::vector<Graphic*>{stroke});
    document.undoList.Redo();
    EXPECT_EQ(root->subgraphics, std::vector<Graphic*>{group});
}

TEST_F(Erasing, EndCutHandsOnePieceStraightToTheParent)
{
    AddPlainStroke(root);
    // Set beforehand to show that replacing a child switches it off on the parent.
    root->infiniteClone = 1;
    EraseAt(220);
    ASSERT_EQ(root->subgraphics.size(), 1u);
    // The eraser covers 215 to 225, so only the part before it remains, and a lone piece gets no
    // group around it.
    EXPECT_EQ(root->subgraphics[0]->type, GRAPHIC_PEN);
    EXPECT_EQ(root->infiniteClone, 0);
    const Points piece = PagePoints(root->subgraphics[0]);
    ExpectPointNear(piece.front(), {100, 100});
    ExpectPointNear(piece.back(), {215, 100});
}

TEST_F(Erasing, StrokeInAGroupHandsItsPiecesToTheGroup)
{
    auto* group = new GroupGraphic(90, 90, 200, 20);
    root->AddSubgraphic(group);
    PenGraphic* stroke = AddPlainStroke(group);
    // The second member lies at y 105, also within the eraser's run from 80 to 120, so one action
    // cuts both members while the group's list of members is changing.
    AddPlainStroke(group)->Offset(0, 5);
    EraseAt(160);
    ASSERT_EQ(root->subgraphics, std::vector<Graphic*>{group});
    EXPECT_EQ(group->subgraphics.size(), 4u) << "two pieces of each member, no nested group";
    for (Graphic* member : group->subgraphics) {
        EXPECT_EQ(member->type, GRAPHIC_PEN);
        EXPECT_NE(member, stroke);
    }
}

TEST_F(Erasing, WholeStrokeGoesAndNothingComesBack)
{
    AddPlainStroke(root);
    // Radius 100 around x 160 covers 60 to 260, more than the whole stroke. No empty group may be
    // left in its place.
    EraseAt(160, 100);
    EXPECT_TRUE(root->subgraphics.empty());
}

TEST_F(Erasing, StrokesTheEraserCannotTouchStayUnannounced)
{
    struct Case {
        const char* name;
        float x;
        void (*prepare)(PenGraphic*);
    };
    // The first eraser passes 75 units beyond the stroke's end, before its radius of 5. The other
    // two would cut the middle, so only the lock flags can stop them.
    const Case cases[] = {
        {"missed", 300, [](PenGraphic*) {}},
        {"erase-locked", 160, [](PenGraphic* s) { s->lockItem.eraseLocked = 1; }},
        {"unselectable", 160, [](PenGraphic* s) { s->lockItem.unselectable = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PenGraphic* stroke = AddPlainStroke(root);
        c.prepare(stroke);
        Counter counter;
        // Attached after the stroke is added and prepared, so only the erase attempt is counted.
        page->Attach(&counter);
        CUndoList undo;
        EXPECT_EQ(stroke->Eraser(PointF(c.x, 80), PointF(c.x, 120), 5, undo), 0);
        EXPECT_TRUE(root->erasePieces.empty());
        EXPECT_EQ(counter.notices, 0);
        // The counter goes out of scope at the end of this pass, so the page must forget it first.
        // Detaching before the removal also keeps that step out of its reach.
        page->Detach(&counter);
        root->RemoveGraphics(stroke);
        delete stroke;
    }
}

TEST_F(Erasing, PiecesKeepTheLookButNotTheSoundOrLink)
{
    PenGraphic* stroke = AddPlainStroke(root);
    stroke->graphicData.strokeColor = 0xFF336699;
    stroke->graphicData.strokeWidth = 9;
    stroke->graphicData.lineStyle = 2;
    stroke->graphicData.embeddedAudioURL = QStringLiteral("bell.wav");
    stroke->graphicData.linkURL = QStringLiteral("https://example.org/");
    stroke->lockItem.rotateLocked = 1;
    // Turned and mirrored about its centre (160, 100): the same points, the other way round.
    stroke->graphicData.angle = 30;
    stroke->graphicData.flippedHorizontally = 1;
    // Taken while the stroke is still in place, as the reference for where its ends were on the
    // page.
    const Points before = PagePoints(stroke);

    const float c = std::cos(30 * 3.14159265f / 180), s = std::sin(30 * 3.14159265f / 180);
    // Across the stroke at 40 units left of its centre along its own (turned, mirrored) direction.
    const PointF at(160 + 40 * c, 100 + 40 * s), across(-s * 30, c * 30);
    document.undoList.CreateUndoDataSet(QStringLiteral("Erase"), page);
    root->Eraser(at - across, at + across, 5, document.undoList);

    ASSERT_EQ(root->subgraphics.size(), 1u);
    Graphic* group = root->subgraphics[0];
    EXPECT_EQ(group->graphicData.angle, 30);
    ASSERT_EQ(group->subgraphics.size(), 2u);
    for (Graphic* piece : group->subgraphics) {
        EXPECT_EQ(piece->graphicData.strokeColor, 0xFF336699u);
        EXPECT_EQ(piece->graphicData.strokeWidth, 9);
        EXPECT_EQ(piece->graphicData.lineStyle, 2);
        EXPECT_EQ(piece->graphicData.angle, 30);
        EXPECT_EQ(piece->graphicData.flippedHorizontally, 1);
        // The original stroke is off the page by now but still exists, since the undo data can
        // bring it back.
        EXPECT_EQ(piece->lockItem, stroke->lockItem);
        EXPECT_TRUE(piece->graphicData.embeddedAudioURL.isEmpty());
        EXPECT_TRUE(piece->graphicData.linkURL.isEmpty());
    }
    // Every point a piece kept from the stroke is where it was on the page.
    const Points first = PagePoints(group->subgraphics[0]), second = PagePoints(group->subgraphics[1]);
    ExpectPointNear(first.front(), before.front());
    ExpectPointNear(second.back(), before.back());
    // Along the stroke's own axis the eraser is centred at -40 and the first piece ends at -45.
    // Mirroring turns that into 45 on the page, so the piece ends 5 units beyond the eraser's
    // centre in the (c, s) direction, not before it.
    ExpectPointNear(first.back(), PointF(at.X + 5 * c, at.Y + 5 * s));
}

TEST_F(Erasing, PatternPiecesAreOfThePensClassAndStartWithTheFirstPattern)
{
    auto* stroke = AddStroke<ManyPatternGraphic>(root);
    // A type other than the first, so that the pieces' 0 below cannot be a copy of the stroke's
    // own setting.
    stroke->SetPatternType(3);
    EraseAt(160);
    ASSERT_EQ(root->subgraphics.size(), 1u);
    for (Graphic* piece : root->subgraphics[0]->subgraphics) {
        // The cut must make pieces of the stroke's own class: a plain pen piece would fail this
        // cast and lose the pattern.
        auto* pattern = dynamic_cast<ManyPatternGraphic*>(piece);
        ASSERT_NE(pattern, nullptr);
        EXPECT_EQ(pattern->patternType, 0);
        EXPECT_EQ(pattern->type, GRAPHIC_MANY_PATTERN);
    }
}

} // namespace
