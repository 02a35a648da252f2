#pragma once
// The free-hand pens. The teacher's pen turns each press-drag-release into one PenGraphic under
// the page's root graphic, styled by the pen's current template, recorded as one undo step
// "Freehand", and grouped with the previous stroke when it is written quickly next to it, so
// that a handwritten word moves and deletes as one object. Each student pen has a simpler pen
// of its own: colour and width from its panel, recorded at the press, never grouped.

#include "platform/base/WinTypes.h"
#include "platform/paint/PointF.h"
#include "whiteboard/view/tools/CTool.h"

class Canvas;
class Graphic;
class PenGraphic;
class ToolHost;

// What the strokes in the current group add up to: their Manhattan length and turn count.
struct StrokeStatistics {
    float length = 0;
    float turns = 0;
};

// One finished stroke's geometry, from its path points.
struct StrokeShape {
    paint::PointF start; // page coordinates
    paint::PointF end;
    float length = 0; // Manhattan
    int turns = 1; // a straight stroke has one
};

StrokeShape MeasureStroke(PenGraphic& stroke);

// Whether the new stroke was written close enough to the previous graphic (a stroke or the
// group of the strokes before) to join it.
bool IsNearPreviousStroke(
    PenGraphic& stroke, const StrokeShape& shape, Graphic& previous, const StrokeStatistics& statistics);

class CPenTool : public CTool {
public:
    explicit CPenTool(ToolHost& host);

    int OnLButtonDown(CQuorNoteView* view, uint32_t flags, int x, int y) override;
    void OnMouseMove(CQuorNoteView* view, int x, int y) override;
    void OnLButtonUp(CQuorNoteView* view, int x, int y) override;
    void OnLButtonDblClk(CQuorNoteView* view, int x, int y) override;

    PenGraphic* stroke = nullptr; // the page owns it once added

    // The stroke-grouping state of the teacher's strokes.
    static Graphic* LastStroke;
    static StrokeStatistics Statistics;

protected:
    // The page point of a move, kept on the page.
    static POINT ClampedToPage(CQuorNoteView& view, Canvas& page, int x, int y);

    ToolHost& host_;

private:
    void FinishStroke(CQuorNoteView& view);
    // The last teacher stroke, other than the new one, is still on page (and so still alive).
    bool LastStrokeOn(Canvas& page) const;
};

class CMultiInputPenTool : public CPenTool {
public:
    explicit CMultiInputPenTool(ToolHost& host);

    int OnLButtonDown(CQuorNoteView* view, uint32_t flags, int x, int y) override;
    void OnMouseMove(CQuorNoteView* view, int x, int y) override;
    void OnLButtonUp(CQuorNoteView* view, int x, int y) override;
    void OnLButtonDblClk(CQuorNoteView*, int, int) override { }

    int32_t penNumber = 0; // 0 to 5
};
