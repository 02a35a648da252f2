/*
 * Turns one press-drag-release into a line: the press creates a graphic of no size and passes it
 * to the shared creation steps, moves stretch it, and the release finishes it and ends the
 * gesture.
 */
#include "whiteboard/view/tools/CLineTool.h"

#include "canvas/shapes/LineGraphic.h"
#include "whiteboard/view/tools/ToolGlobals.h"
#include "whiteboard/view/tools/ToolSteps.h"

CLineTool::CLineTool(ToolHost& host)
    : host_(host)
{
}

int CLineTool::OnLButtonDown(CQuorNoteView* view, uint32_t, int x, int y)
{
    POINT p;
    Canvas* page = StartGesture(*this, view, x, y, p);
    if (!page)
        return 1;
    graphic = new LineGraphic(float(startX), float(startY), 0, 0);
    BeginCreation(host_, *this, *page, *graphic, p);
    return 1;
}

void CLineTool::OnMouseMove(CQuorNoteView* view, int x, int y)
{
    MoveCreation(*this, graphic, view, x, y, DragAspect::Free);
}

void CLineTool::OnLButtonUp(CQuorNoteView* view, int, int)
{
    if (state == ToolIdle)
        return;
    owningView = nullptr;
    CurrentCursor = CursorCross;
    if (graphic && view)
        FinishCreation(*view, *graphic, MenuCaption(u"Line"), CreatedAs::Content);
    // Dropped even when nothing was finished, so that a later gesture cannot stretch this line
    // again.
    graphic = nullptr;
    EndGesture(*this);
    SelectionFollowed(host_);
}

void CLineTool::OnLButtonDblClk(CQuorNoteView*, int, int)
{
    ToggleFloatingPanels(host_);
}
