#include "whiteboard/view/tools/CEraserShapeTool.h"

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/tools/ToolGlobals.h"
#include "whiteboard/view/tools/ToolSteps.h"
#include "whiteboard/view/view/CQuorNoteView.h"

#include <cstdlib>

int32_t CEraserShapeTool::LastEraseX = -999;
int32_t CEraserShapeTool::LastEraseY = -999;

namespace {

// Moves shorter than this on both axes erase nothing new.
constexpr int kShapeEraseStep = 10;

void EraseObjectsAt(CQuorNoteView& view, Canvas& page, POINT p)
{
    page.GetRootGraphic()->EraserShape(paint::PointF(float(p.x), float(p.y)), CEraserShapeTool::kRadius,
        view.GetDocument()->lxDocument->undoList);
}

} // namespace

CEraserShapeTool::CEraserShapeTool(ToolHost& host)
    : host_(host)
{
}

int CEraserShapeTool::OnLButtonDown(CQuorNoteView* view, uint32_t, int x, int y)
{
    POINT p;
    Canvas* page = StartGesture(*this, view, x, y, p);
    if (!page)
        return 1;
    state = ToolErasing;
    CurrentCursor = CursorEraserThin;
    undoStep_ = OpenEraserStep(*view, *page);
    EraseObjectsAt(*view, *page, p);
    return 1;
}

void CEraserShapeTool::OnMouseMove(CQuorNoteView* view, int x, int y)
{
    Canvas* page = GesturePage(*this, view);
    if (!page)
        return;
    const POINT p = PagePoint(*view, x, y);
    CurrentCursor = CursorEraserThin;
    if (state != ToolErasing)
        return;
    if (std::labs(p.x - LastEraseX) < kShapeEraseStep && std::labs(p.y - LastEraseY) < kShapeEraseStep)
        return;
    // What another step pushed meanwhile holds stays its own.
    undoStep_ = KeepEraserStep(*view, *page, undoStep_);
    EraseObjectsAt(*view, *page, p);
    LastEraseX = p.x;
    LastEraseY = p.y;
}

void CEraserShapeTool::OnLButtonUp(CQuorNoteView*, int, int)
{
    if (state == ToolIdle)
        return;
    owningView = nullptr;
    CurrentCursor = CursorEraserThin;
    EndGesture(*this);
}

void CEraserShapeTool::OnLButtonDblClk(CQuorNoteView*, int, int)
{
    ToggleFloatingPanels(host_);
}
