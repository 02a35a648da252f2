/*
 * Builds a rhombus whose four corners lie at the middles of the frame's edges, beginning with the
 * top one.
 */
#include "canvas/shapes/RhombusGraphic.h"

RhombusGraphic::RhombusGraphic()
{
    InitShape();
}

RhombusGraphic::RhombusGraphic(float x, float y, float width, float height)
    : ShapeGraphic(x, y, width, height)
{
    InitShape();
}

void RhombusGraphic::InitShape()
{
    type = GRAPHIC_RHOMBUS;
    SetFigure(SHAPE_RHOMBUS, false);
}

Graphic* RhombusGraphic::MyNew()
{
    return new RhombusGraphic(0, 0, 1, 1);
}
