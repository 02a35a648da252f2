/*
 * Carries a drawing tool's gesture from press to release. StartGesture records the view and the
 * start point, and BeginCreation puts the graphic on the page and sets ToolDrawing, without which
 * MoveCreation leaves the graphic alone. FinishCreation settles undo and selection; EndGesture
 * sets ToolIdle again, without which the next press is refused.
 */
#include "whiteboard/view/tools/ToolSteps.h"

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "platform/ui/WindowMessages.h"
#include "support/strings/Langtable.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/tools/ApplyStyleTemplate.h"
#include "whiteboard/view/tools/CTool.h"
#include "whiteboard/view/tools/SelectedGraphics.h"
#include "whiteboard/view/tools/ToolGlobals.h"
#include "whiteboard/view/tools/ToolHost.h"
#include "whiteboard/view/view/CQuorNoteView.h"

#include <algorithm>
#include <cstdlib>

using paint::PointF;

namespace {

// 1 from the double click that hides the panels to the one that restores them; a single flag for
// all tools.
int panelsHidden = 0;

} // namespace

Canvas* ShownPage(CQuorNoteView* view)
{
    return view ? view->GetViewCanvas() : nullptr;
}

Canvas* StartGesture(CTool& tool, CQuorNoteView* view, int x, int y, POINT& pressed)
{
    if (tool.state != ToolIdle)
        return nullptr;
    tool.owningView = view;
    Canvas* page = ShownPage(view);
    if (!page)
        return nullptr;
    pressed = PagePoint(*view, x, y);
    // A press at 100, 50 starts at 99, 49, so the first Creation call in BeginCreation spans one
    // unit on each axis instead of none.
    tool.startX = tool.lastX = pressed.x - 1;
    tool.startY = tool.lastY = pressed.y - 1;
    return page;
}

Canvas* GesturePage(CTool& tool, CQuorNoteView* view)
{
    // A tool that has no owning view yet accepts the moves of any view.
    if (tool.owningView && tool.owningView != view)
        return nullptr;
    return ShownPage(view);
}

void EndGesture(CTool& tool)
{
    tool.startX = -1;
    tool.state = ToolIdle;
}

POINT PagePoint(CQuorNoteView& view, int x, int y)
{
    POINT p{x, y};
    view.ClientToCanvas(p);
    return p;
}

void AddToPage(ToolHost& host, Canvas& page, Graphic& graphic)
{
    CriticalSectionGuard guard(host.GraphicListLock());
    page.GetRootGraphic()->AddSubgraphic(&graphic);
}

QString MenuCaption(const char16_t* key)
{
    return QString::fromUtf16(zynGetString(u"MenuString", key, key));
}

void ToggleFloatingPanels(ToolHost& host)
{
    if (panelsHidden == 0) {
        // The flag reads 1 during both host calls: it is set before hiding and cleared after
        // restoring.
        panelsHidden = 1;
        host.HideFloatingPanels();
    } else {
        host.RestoreFloatingPanels();
        panelsHidden = 0;
    }
}

void SelectionFollowed(ToolHost& host)
{
    host.SelectionChanged(SelectedGraphics.size());
}

void BeginCreation(ToolHost& host, CTool& tool, Canvas& page, Graphic& graphic, POINT pressed)
{
    CurrentCursor = CursorCross;
    // Styled first, so the page receives the graphic with its style already on it.
    ApplyStyleTemplate(host, &graphic);
    AddToPage(host, page, graphic);
    graphic.Creation(
        PointF(float(tool.startX), float(tool.startY)), PointF(float(pressed.x), float(pressed.y)));
    tool.state = ToolDrawing;
}

namespace {

// The point at the same distance from the start on both axes, the larger of the two, each axis
// keeping its direction.
POINT Squared(POINT start, POINT p)
{
    // From 10, 10 to 40, -10 the differences are 30 and -20, so the side is 30 and the result 40,
    // -20. A zero difference grows in the positive direction.
    const LONG dx = p.x - start.x, dy = p.y - start.y;
    const LONG side = std::max(std::labs(dx), std::labs(dy));
    return POINT{start.x + (dx < 0 ? -side : side), start.y + (dy < 0 ? -side : side)};
}

} // namespace

void MoveCreation(CTool& tool, Graphic* graphic, CQuorNoteView* view, int x, int y, DragAspect aspect)
{
    if (!GesturePage(tool, view))
        return;
    POINT p = PagePoint(*view, x, y);
    CurrentCursor = CursorCross;
    if (tool.state != ToolDrawing || !graphic)
        return;
    if (aspect == DragAspect::SquareWithShift && (LastMouseFlags & MK_SHIFT))
        p = Squared(POINT{tool.startX, tool.startY}, p);
    tool.lastX = p.x;
    tool.lastY = p.y;
    graphic->Creation(PointF(float(tool.startX), float(tool.startY)), PointF(float(p.x), float(p.y)));
}

void FinishCreation(CQuorNoteView& view, Graphic& graphic, const QString& caption, CreatedAs kind)
{
    graphic.EndCreation();
    if (kind == CreatedAs::Content)
        RecordUndoCreate(view.GetDocument()->undoContext, &graphic, caption);
    if (AutoSelect != 1)
        return;
    // The old selection is flushed before the new graphic enters the list, and the graphic
    // announces itself last, when its selected state is settled. An OCR range leaves the selection
    // empty.
    FlushChangedGraphics();
    if (kind == CreatedAs::Content)
        SelectedGraphics.push_back(&graphic);
    graphic.subjectDidChanged();
}

CUndoData* OpenEraserStep(CQuorNoteView& view, Canvas& page)
{
    CUndoList& history = view.GetDocument()->lxDocument->undoList;
    history.CreateUndoDataSet(MenuCaption(u"Eraser"), &page);
    return history.GetTopUndoData();
}

CUndoData* KeepEraserStep(CQuorNoteView& view, Canvas& page, CUndoData* step)
{
    if (view.GetDocument()->lxDocument->undoList.GetTopUndoData() == step)
        return step;
    return OpenEraserStep(view, page);
}
