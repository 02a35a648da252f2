#pragma once
// The base of the geometric shapes and the line: a path graphic whose figure lives in the unit
// square from (-0.5, -0.5) to (0.5, 0.5), scaled by the frame. Shapes are filled.

#include "canvas/graphics/PathGraphic.h"

class ShapeGraphic : public PathGraphic {
public:
    // The shape codes of the figures; ChangingShapeGraphic switches between them.
    enum ShapeCode {
        SHAPE_RECT = 0,
        SHAPE_ELLIPSE = 1,
        SHAPE_PARALLELOGRAM = 2,
        SHAPE_PENTAGON = 3,
        SHAPE_RHOMBUS = 4,
        SHAPE_ISOSCELES = 5,
        SHAPE_RIGHT_TRIANGLE = 6,
    };

    // Stroke width 20.
    ShapeGraphic();
    ShapeGraphic(float x, float y, float width, float height);

    void decode(LxDocUNArchiver& unarchiver) override;
    void encode(LxDocArchiver& archiver) override;
    // 1 when the point finds this shape or one of its children; never for an erase-locked shape.
    int EraserShape(PointF at, float width, CUndoList& undo) override;

    // Marks the whiteboard's rectangle for choosing an OCR region; never stored.
    bool IsForRangeSelect() { return forRangeSelect; }
    void SetIsForOcrRangeSelect(bool forRange) { forRangeSelect = forRange; }

    bool forRangeSelect = false;

protected:
    // Replaces the path by the figure of code (0 to 6) scaled by the frame's size. A polygon
    // starts at its first vertex, or at the midpoint of its first edge when fromEdgeMiddle.
    // False, and the path untouched, for any other code.
    bool SetFigure(int code, bool fromEdgeMiddle);
};
