/*
 * Turns a left-button drag into one shape on the page. The press creates the graphic and starts
 * its creation, moves pass through the shared creation helper, and the release finishes it as page
 * content or as an OCR range. The handlers share the graphic pointer, which the release clears
 * once the page has its shape.
 */
#include "whiteboard/view/tools/CShapeTool.h"

#include "canvas/shapes/ChangingShapeGraphic.h"
#include "whiteboard/shell/controls/drawing/GraphicTemplate.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/tools/ToolGlobals.h"
#include "whiteboard/view/tools/ToolHost.h"
#include "whiteboard/view/tools/ToolSteps.h"

namespace {

// The template's type code of the rectangle; the codes of the other figures follow it.
constexpr int kFirstShapeTypeCode = 6;

} // namespace

CShapeTool::CShapeTool(ToolHost& host)
    : host_(host)
{
}

// Without a table or a matching template the result is 0, the rectangle; a template of kind 11
// gives 11 - 6 = 5.
int CShapeTool::TemplateShapeType()
{
    GraphicTemplateTable* table = host_.Templates();
    const GraphicTemplate* t = table ? table->Find(ToolId, host_.CurrentTemplateIndex()) : nullptr;
    return (t ? t->shapeKind : kFirstShapeTypeCode) - kFirstShapeTypeCode;
}

int CShapeTool::OnLButtonDown(CQuorNoteView* view, uint32_t, int x, int y)
{
    POINT p;
    Canvas* page = StartGesture(*this, view, x, y, p);
    // The press counts as taken even when there is no page to draw on.
    if (!page)
        return 1;
    graphic = new ChangingShapeGraphic(float(startX), float(startY), 1, 1);
    graphic->SetShapeType(host_.OcrRangeSelect() ? ShapeGraphic::SHAPE_RECT : TemplateShapeType());
    BeginCreation(host_, *this, *page, *graphic, p);
    return 1;
}

void CShapeTool::OnMouseMove(CQuorNoteView* view, int x, int y)
{
    MoveCreation(*this, graphic, view, x, y, DragAspect::SquareWithShift);
}

void CShapeTool::OnLButtonUp(CQuorNoteView* view, int, int)
{
    if (state == ToolIdle)
        return;
    owningView = nullptr;
    // Worked out while the graphic is still held; the marker reaches the OCR panel before the
    // creation is finished.
    const bool range = host_.OcrRangeSelect() && ToolId == ToolShape && graphic;
    if (range)
        host_.AddOcrRange(graphic, view);
    CurrentCursor = CursorCross;
    if (graphic && view) {
        FinishCreation(*view, *graphic, MenuCaption(u"Shape"),
            graphic->IsForRangeSelect() ? CreatedAs::OcrRange : CreatedAs::Content);
    }
    graphic = nullptr;
    EndGesture(*this);
    SelectionFollowed(host_);
}

void CShapeTool::OnLButtonDblClk(CQuorNoteView*, int, int)
{
    ToggleFloatingPanels(host_);
}
