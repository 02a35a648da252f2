/*
 * Builds an ellipse spanning its frame; both constructors end in InitShape, which scales the
 * figure to the frame's size.
 */
#include "canvas/shapes/EllipseGraphic.h"

EllipseGraphic::EllipseGraphic()
{
    InitShape();
}

EllipseGraphic::EllipseGraphic(float x, float y, float width, float height)
    : ShapeGraphic(x, y, width, height)
{
    InitShape();
}

void EllipseGraphic::InitShape()
{
    type = GRAPHIC_ELLIPSE;
    SetFigure(SHAPE_ELLIPSE, false);
}

Graphic* EllipseGraphic::MyNew()
{
    return new EllipseGraphic(0, 0, 1, 1);
}
