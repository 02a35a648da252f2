#include "whiteboard/view/tools/CEraserTool.h"

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/tools/ToolGlobals.h"
#include "whiteboard/view/tools/ToolHost.h"
#include "whiteboard/view/tools/ToolSteps.h"
#include "whiteboard/view/view/CQuorNoteView.h"

#include <cstdlib>

using paint::PointF;

namespace {

// Moves shorter than this on both axes erase nothing new.
constexpr int kEraseStep = 9;

CUndoList& HistoryOf(CQuorNoteView& view)
{
    return view.GetDocument()->lxDocument->undoList;
}

} // namespace

CEraserTool::CEraserTool(ToolHost& host)
    : host_(host)
{
}

float CEraserTool::Radius(const Canvas& page) const
{
    const float scale = page.scaleX > 0 ? page.scaleX : 1.0f;
    return float(width / 2) * 0.8f / scale;
}

void CEraserTool::StartErasing(CQuorNoteView& view, Canvas& page, POINT p)
{
    state = ToolErasing;
    undoStep = OpenEraserStep(view, page);
    // A press without a move erases a dot.
    page.GetRootGraphic()->Eraser(
        PointF(float(p.x), float(p.y - 1)), PointF(float(p.x), float(p.y)), Radius(page), HistoryOf(view));
    lastX = lastEraseX = p.x;
    lastY = lastEraseY = p.y;
}

void CEraserTool::ContinueErasing(CQuorNoteView& view, Canvas& page, int x, int y)
{
    const POINT p = PagePoint(view, x, y);
    if (std::labs(p.x - lastEraseX) > kEraseStep || std::labs(p.y - lastEraseY) > kEraseStep) {
        undoStep = KeepEraserStep(view, page, undoStep);
        page.GetRootGraphic()->Eraser(PointF(float(lastEraseX), float(lastEraseY)),
            PointF(float(p.x), float(p.y)), Radius(page), HistoryOf(view));
        lastEraseX = p.x;
        lastEraseY = p.y;
    }
    lastX = p.x;
    lastY = p.y;
}

int CEraserTool::OnLButtonDown(CQuorNoteView* view, uint32_t, int x, int y)
{
    POINT p;
    Canvas* page = StartGesture(*this, view, x, y, p);
    if (!page)
        return 1;
    CurrentCursor = ErasingCursor(float(width));
    StartErasing(*view, *page, p);
    return 1;
}

void CEraserTool::OnMouseMove(CQuorNoteView* view, int x, int y)
{
    Canvas* page = GesturePage(*this, view);
    if (!page)
        return;
    if (state == ToolErasing) {
        CurrentCursor = ErasingCursor(float(width));
        ContinueErasing(*view, *page, x, y);
        return;
    }
    if (const int chosen = host_.EraserPanelWidth())
        width = chosen;
    CurrentCursor = EraserHoverCursor(float(width));
    const POINT p = PagePoint(*view, x, y);
    lastX = p.x;
    lastY = p.y;
}

void CEraserTool::OnLButtonUp(CQuorNoteView*, int, int)
{
    if (state == ToolIdle)
        return;
    owningView = nullptr;
    CurrentCursor = EraserHoverCursor(float(width));
    EndGesture(*this);
}

void CEraserTool::OnLButtonDblClk(CQuorNoteView*, int, int)
{
    ToggleFloatingPanels(host_);
}

CMultiInputEraserTool::CMultiInputEraserTool(ToolHost& host)
    : CEraserTool(host)
{
}

int CMultiInputEraserTool::OnLButtonDown(CQuorNoteView* view, uint32_t, int x, int y)
{
    POINT p;
    Canvas* page = StartGesture(*this, view, x, y, p);
    if (!page)
        return 1;
    const int size = host_.StudentPen(penNumber).eraserSizeIndex;
    if (size == 0)
        width = 30;
    else if (size == 1)
        width = 50;
    StartErasing(*view, *page, p);
    return 1;
}

void CMultiInputEraserTool::OnMouseMove(CQuorNoteView* view, int x, int y)
{
    Canvas* page = GesturePage(*this, view);
    if (page && state == ToolErasing)
        ContinueErasing(*view, *page, x, y);
}

void CMultiInputEraserTool::OnLButtonUp(CQuorNoteView*, int, int)
{
    if (state == ToolIdle)
        return;
    owningView = nullptr;
    EndGesture(*this);
}
