#pragma once
// The shape tool: a press-drag-release draws one ChangingShapeGraphic of the kind its current
// template names (rectangle, ellipse, parallelogram, pentagon, rhombus, isosceles or right
// triangle) over the rectangle the drag spans, recorded as one undo step "Shape". Shift held
// while dragging keeps the width and height equal. While the OCR panel selects a region the
// rectangle drawn is its red range marker instead, handed to the OCR panel and not recorded.

#include "whiteboard/view/tools/CTool.h"

class ChangingShapeGraphic;
class ToolHost;

class CShapeTool : public CTool {
public:
    explicit CShapeTool(ToolHost& host);

    int OnLButtonDown(CQuorNoteView* view, uint32_t flags, int x, int y) override;
    void OnMouseMove(CQuorNoteView* view, int x, int y) override;
    void OnLButtonUp(CQuorNoteView* view, int x, int y) override;
    void OnLButtonDblClk(CQuorNoteView* view, int x, int y) override;

    ChangingShapeGraphic* graphic = nullptr; // the page owns it once added

private:
    // The shape code of the current template: its graphic type code (6 to 12) less 6.
    int TemplateShapeType();

    ToolHost& host_;
};
