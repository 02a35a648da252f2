/*
 * Builds a right triangle whose sloping side runs from the frame's top left corner to its bottom
 * right corner.
 */
#include "canvas/shapes/RightTriangleGraphic.h"

RightTriangleGraphic::RightTriangleGraphic()
{
    InitShape();
}

RightTriangleGraphic::RightTriangleGraphic(float x, float y, float width, float height)
    : ShapeGraphic(x, y, width, height)
{
    InitShape();
}

void RightTriangleGraphic::InitShape()
{
    type = GRAPHIC_RIGHT_TRIANGLE;
    SetFigure(SHAPE_RIGHT_TRIANGLE, false);
}

Graphic* RightTriangleGraphic::MyNew()
{
    return new RightTriangleGraphic(0, 0, 1, 1);
}
