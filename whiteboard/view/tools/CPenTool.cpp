/*
 * Builds pen strokes from mouse gestures and gathers the teacher's quick neighbouring strokes into
 * groups. A press puts a stroke of no size on the page, moves feed page points to its Creation,
 * and the release ends it. The teacher's release then measures the stroke and tests it against the
 * last result, and either regroups the two or starts afresh. LastStroke, Statistics and
 * LastStrokeTick carry that decision from one stroke to the next. The student pens share the
 * drawing but leave the grouping state alone.
 */
#include "whiteboard/view/tools/CPenTool.h"

#include "canvas/document/Canvas.h"
#include "canvas/graphics/PenGraphic.h"
#include "platform/paint/GraphicsPath.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/tools/ApplyStyleTemplate.h"
#include "whiteboard/view/tools/SelectedGraphics.h"
#include "whiteboard/view/tools/SelectionHandleCursor.h"
#include "whiteboard/view/tools/ToolGlobals.h"
#include "whiteboard/view/tools/ToolHost.h"
#include "whiteboard/view/tools/ToolSteps.h"
#include "whiteboard/view/view/CQuorNoteView.h"

#include <algorithm>
#include <array>
#include <cmath>

using paint::PointF;

// Holds a single stroke or the group made from several. It is not cleared when its graphic leaves
// the page, so check it with LastStrokeOn before following the pointer.
Graphic* CPenTool::LastStroke = nullptr;
StrokeStatistics CPenTool::Statistics;

namespace {

constexpr uint32_t kGroupingMs = 2000;

QString FreehandCaption()
{
    return MenuCaption(u"Freehand");
}

PointF CentreOf(const Graphic& g)
{
    return PointF(g.frame.X + g.frame.Width * 0.5f, g.frame.Y + g.frame.Height * 0.5f);
}

float Manhattan(PointF a, PointF b)
{
    return std::fabs(a.X - b.X) + std::fabs(a.Y - b.Y);
}

float Distance(PointF a, PointF b)
{
    return std::hypot(a.X - b.X, a.Y - b.Y);
}

// The angle between two segments; a segment of no length turns nothing.
double TurnBetween(PointF u, PointF v)
{
    const double lengths = std::hypot(double(u.X), double(u.Y)) * std::hypot(double(v.X), double(v.Y));
    if (lengths == 0 || !std::isfinite(lengths))
        return 0;
    const double cosine = (double(u.X) * v.X + double(u.Y) * v.Y) / lengths;
    // Rounding can push the cosine of parallel segments just past 1, where acos gives NaN and
    // would spoil the whole sum of turns.
    return std::acos(std::clamp(cosine, -1.0, 1.0));
}

constexpr std::array<uint32_t, 12> kStudentColours{0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00,
    0xFFFF0080, 0xFF00FF80, 0xFF00FFFF, 0xFFC0C0C0, 0xFF800080, 0xFF008000, 0xFF8080FF};
constexpr std::array<float, 5> kStudentWidths{2, 4, 8, 16, 32};

} // namespace

// Call it after EndCreation, when path and frame are final. An empty path gives the default shape:
// length 0 and one turn.
StrokeShape MeasureStroke(PenGraphic& stroke)
{
    StrokeShape shape;
    const std::vector<PointF>& p = stroke.path->GetPoints();
    if (p.empty())
        return shape;
    const PointF centre = CentreOf(stroke);
    // The path's points are relative to the centre of the frame, so the centre is added to get
    // page coordinates.
    shape.start = PointF(p.front().X + centre.X, p.front().Y + centre.Y);
    shape.end = PointF(p.back().X + centre.X, p.back().Y + centre.Y);
    double turning = 0;
    for (size_t i = 1; i < p.size(); ++i) {
        shape.length += Manhattan(p[i], p[i - 1]);
        const PointF v = p[i] - p[i - 1];
        // The first segment has none before it and is compared with itself, which adds no turning.
        const PointF u = i == 1 ? v : p[i - 1] - p[i - 2];
        turning += TurnBetween(u, v);
    }
    // The angles are summed in radians and cut to a whole number. A straight stroke gives 0 / 3 +
    // 1 = 1; one that doubles back once gives 3.14 / 3 + 1 = 2.05, so 2.
    shape.turns = int(turning / 3.0 + 1.0);
    return shape;
}

bool IsNearPreviousStroke(
    PenGraphic& stroke, const StrokeShape& shape, Graphic& previous, const StrokeStatistics& statistics)
{
    const paint::RectF& f = stroke.frame;
    if (previous.type != GRAPHIC_GROUP) {
        // The largest side of either frame sets the scale. With frames of 20 by 30 and 10 by 40, m
        // is 40, and one of the new frame's two corners must lie less than 120 from the previous
        // centre, counted across plus down.
        const float m = std::max({0.0f, f.Width, f.Height, previous.frame.Width, previous.frame.Height});
        const PointF centre = CentreOf(previous);
        return Manhattan(PointF(f.X, f.Y), centre) < 3 * m
            || Manhattan(PointF(f.X + f.Width, f.Y + f.Height), centre) < 3 * m;
    }
    // No turns would mean a division by zero below.
    if (previous.subgraphics.empty() || statistics.turns == 0)
        return false;
    const auto* last = dynamic_cast<PathGraphic*>(previous.subgraphics.back());
    if (!last || last->path->GetPointCount() == 0)
        return false;
    const PointF centre = CentreOf(*last);
    const PointF q(last->path->GetPoints().back().X + centre.X, last->path->GetPoints().back().Y + centre.Y);
    // Twice the average length per turn, a measure of the size of the writing. With length 200 and
    // 4 turns a is 100, so a group spanning 1000 to 1400 across accepts x from 500 up to but not
    // including 1500.
    const float a = 2 * statistics.length / statistics.turns;
    const paint::RectF& g = previous.frame;
    const float left = g.X - 5 * a, top = g.Y - 5 * a;
    const float right = left + g.Width + 6 * a, bottom = top + g.Height + 6 * a;
    auto inside = [&](PointF p) { return p.X >= left && p.X < right && p.Y >= top && p.Y < bottom; };
    if (!inside(shape.start) && !inside(shape.end))
        return false;
    // The second test uses the end of the group's last stroke. With the same numbers the reach is
    // 200. The end that lies in the box and the end within reach need not be the same one.
    const float reach = 4 * statistics.length / statistics.turns;
    return Distance(q, shape.start) < reach || Distance(q, shape.end) < reach;
}

CPenTool::CPenTool(ToolHost& host)
    : host_(host)
{
}

POINT CPenTool::ClampedToPage(CQuorNoteView& view, Canvas& page, int x, int y)
{
    POINT p = PagePoint(view, x, y);
    // Both edges are allowed, so a drag that leaves the page runs along its border.
    p.x = std::clamp<LONG>(p.x, 0, LONG(page.size.Width));
    p.y = std::clamp<LONG>(p.y, 0, LONG(page.size.Height));
    return p;
}

int CPenTool::OnLButtonDown(CQuorNoteView* view, uint32_t, int x, int y)
{
    POINT p;
    Canvas* page = StartGesture(*this, view, x, y, p);
    if (!page)
        return 0;
    stroke = new PenGraphic(float(startX), float(startY), 0, 0);
    CurrentCursor = CursorPencil;
    ApplyStyleTemplate(host_, stroke);
    AddToPage(host_, *page, *stroke);
    stroke->Creation(PointF(float(startX), float(startY)), PointF(float(p.x), float(p.y)));
    state = ToolDrawing;
    return 1;
}

void CPenTool::OnMouseMove(CQuorNoteView* view, int x, int y)
{
    Canvas* page = GesturePage(*this, view);
    if (!page)
        return;
    const POINT p = ClampedToPage(*view, *page, x, y);
    CurrentCursor = SelectionHandleCursor(*page, PointF(float(p.x), float(p.y)), CursorPencil);
    if (state == ToolDrawing && stroke) {
        lastX = p.x;
        lastY = p.y;
        stroke->Creation(PointF(float(startX), float(startY)), PointF(float(p.x), float(p.y)));
    }
}

// Looks among the root's direct children, so a stroke that has since gone into some other group
// does not count and the next stroke starts afresh.
bool CPenTool::LastStrokeOn(Canvas& page) const
{
    // Compared by address only: a stroke that left the page may be gone.
    const auto& children = page.GetRootGraphic()->subgraphics;
    return LastStroke && LastStroke != stroke
        && std::find(children.begin(), children.end(), LastStroke) != children.end();
}

void CPenTool::FinishStroke(CQuorNoteView& view)
{
    stroke->EndCreation();
    const StrokeShape shape = MeasureStroke(*stroke);
    FlushChangedGraphics();

    Canvas* page = stroke->canvas;
    UndoContext& undo = view.GetDocument()->undoContext;
    // Taken at the release, so the time spent drawing this stroke counts against the 2000 ms since
    // the last one was finished.
    const uint32_t now = host_.TickCount();
    const bool joins = page && now - LastStrokeTick < kGroupingMs && LastStrokeOn(*page)
        && IsNearPreviousStroke(*stroke, shape, *LastStroke, Statistics);
    if (joins) {
        SelectedGraphics.push_back(LastStroke);
        BeginUndoDataSet(undo, page, FreehandCaption());
        RecordUndoCreate(undo, stroke, QString());
        // An old group is taken apart before the new one is made, so that strokes stay side by
        // side and not nested. IsNearPreviousStroke needs the group's last child to be a path.
        if (LastStroke->type == GRAPHIC_GROUP)
            view.OnUngroup(0);
        SelectedGraphics.push_back(stroke);
        view.OnGroup(0);
        // A stroke whose length per turn is a fifth of the average or less is left out, so that
        // dots do not shrink the reach. At 200 / 4 = 50 the limit is 10: a dot of length 8 with
        // one turn is skipped, a stroke of 12 counts.
        if (Statistics.turns == 0
            || (Statistics.length / Statistics.turns) / 5 < shape.length / shape.turns) {
            Statistics.length += shape.length;
            Statistics.turns += float(shape.turns);
        }
        undo.addToOpenStep = 0;
    } else {
        SelectedGraphics.push_back(stroke);
        Statistics = {shape.length, float(shape.turns)};
        RecordUndoCreate(undo, stroke, FreehandCaption());
    }
    LastStrokeTick = host_.TickCount();
    // Read before the flush below, while the selection still holds the new group or the single
    // stroke.
    LastStroke = SelectedGraphics.empty() ? nullptr : SelectedGraphics.front();
    Graphic* finished = LastStroke;
    if (AutoSelect == 0)
        FlushChangedGraphics();
    if (finished)
        finished->subjectDidChanged();
}

void CPenTool::OnLButtonUp(CQuorNoteView* view, int, int)
{
    if (state == ToolIdle)
        return;
    owningView = nullptr;
    CurrentCursor = CursorPencil;
    if (stroke && view)
        FinishStroke(*view);
    startX = -1;
    state = ToolIdle;
    stroke = nullptr;
    SelectionFollowed(host_);
}

void CPenTool::OnLButtonDblClk(CQuorNoteView*, int, int)
{
    ToggleFloatingPanels(host_);
}

CMultiInputPenTool::CMultiInputPenTool(ToolHost& host)
    : CPenTool(host)
{
}

int CMultiInputPenTool::OnLButtonDown(CQuorNoteView* view, uint32_t, int x, int y)
{
    // A second press during a stroke is taken but changes nothing, so the stroke under way is
    // kept.
    if (state != ToolIdle)
        return 1;
    owningView = view;
    Canvas* page = ShownPage(view);
    if (host_.DesktopLayer() || !page)
        return 1;
    const POINT p = PagePoint(*view, x, y);
    const PointF at(float(p.x), float(p.y));
    const bool onVisor
        = page->IsVisorVisible() && page->GetVisorGraphic() && page->GetVisorGraphic()->HitTest(at);
    const bool onSpotlight = page->IsSpotlightVisible() && page->GetSpotlightGraphic()
        && page->GetSpotlightGraphic()->HitTest(at);
    // The border itself is outside. With p at least 1 both ways, the start point one unit up and
    // left is still on the page.
    const bool inside = p.x > 0 && p.x < page->size.Width && p.y > 0 && p.y < page->size.Height;
    if (onVisor || onSpotlight || !inside) {
        owningView = nullptr;
        return 0;
    }
    // Starting one unit away gives even a tap a segment to draw: a tap at 100, 50 runs from 99, 49
    // to 100, 50.
    startX = lastX = p.x - 1;
    startY = lastY = p.y - 1;
    stroke = new PenGraphic(float(startX), float(startY), 0, 0);
    const StudentPenStyle style = host_.StudentPen(penNumber);
    // An index outside the table leaves the new graphic's own colour, and likewise its width
    // below.
    if (style.colourIndex >= 0 && size_t(style.colourIndex) < kStudentColours.size())
        stroke->graphicData.strokeColor = kStudentColours[size_t(style.colourIndex)];
    if (style.widthIndex >= 0 && size_t(style.widthIndex) < kStudentWidths.size())
        stroke->graphicData.strokeWidth = kStudentWidths[size_t(style.widthIndex)];
    AddToPage(host_, *page, *stroke);
    stroke->Creation(PointF(float(startX), float(startY)), at);
    state = ToolDrawing;
    RecordUndoCreate(view->GetDocument()->undoContext, stroke, FreehandCaption());
    return 1;
}

void CMultiInputPenTool::OnMouseMove(CQuorNoteView* view, int x, int y)
{
    // Moves from another view than the one pressed are ignored, since their coordinates belong to
    // a different mapping.
    if (owningView && owningView != view)
        return;
    Canvas* page = ShownPage(view);
    if (!page || state != ToolDrawing || !stroke)
        return;
    const POINT p = ClampedToPage(*view, *page, x, y);
    stroke->Creation(PointF(float(startX), float(startY)), PointF(float(p.x), float(p.y)));
}

void CMultiInputPenTool::OnLButtonUp(CQuorNoteView* view, int, int)
{
    if (state == ToolIdle)
        return;
    owningView = nullptr;
    if (stroke) {
        stroke->EndCreation();
        stroke->subjectDidChanged(); // the whole finished stroke, not only its last run
    }
    startX = -1;
    state = ToolIdle;
    if (view)
        view->Invalidate(false);
    stroke = nullptr;
}
