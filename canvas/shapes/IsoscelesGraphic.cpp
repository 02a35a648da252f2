/*
 * Builds an isosceles triangle with its apex at the middle of the frame's top edge and its base
 * along the bottom.
 */
#include "canvas/shapes/IsoscelesGraphic.h"

IsoscelesGraphic::IsoscelesGraphic()
{
    InitShape();
}

IsoscelesGraphic::IsoscelesGraphic(float x, float y, float width, float height)
    : ShapeGraphic(x, y, width, height)
{
    InitShape();
}

void IsoscelesGraphic::InitShape()
{
    type = GRAPHIC_ISOSCELES;
    SetFigure(SHAPE_ISOSCELES, false);
}

Graphic* IsoscelesGraphic::MyNew()
{
    return new IsoscelesGraphic(0, 0, 1, 1);
}
