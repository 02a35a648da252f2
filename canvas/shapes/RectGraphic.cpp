/*
 * Builds a rectangle covering its frame; it shares the type GRAPHIC_PATH with ShapeGraphic, so the
 * type alone does not identify it.
 */
#include "canvas/shapes/RectGraphic.h"

RectGraphic::RectGraphic()
{
    InitShape();
}

RectGraphic::RectGraphic(float x, float y, float width, float height)
    : ShapeGraphic(x, y, width, height)
{
    InitShape();
}

void RectGraphic::InitShape()
{
    type = GRAPHIC_PATH;
    SetFigure(SHAPE_RECT, false);
}

Graphic* RectGraphic::MyNew()
{
    return new RectGraphic(0, 0, 1, 1);
}
