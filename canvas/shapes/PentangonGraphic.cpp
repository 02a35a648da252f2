/*
 * Builds a pentagon with one corner at the middle of the frame's top edge and a base narrower than
 * the frame.
 */
#include "canvas/shapes/PentangonGraphic.h"

PentangonGraphic::PentangonGraphic()
{
    InitShape();
}

PentangonGraphic::PentangonGraphic(float x, float y, float width, float height)
    : ShapeGraphic(x, y, width, height)
{
    InitShape();
}

void PentangonGraphic::InitShape()
{
    type = GRAPHIC_PENTAGON;
    SetFigure(SHAPE_PENTAGON, false);
}

Graphic* PentangonGraphic::MyNew()
{
    return new PentangonGraphic(0, 0, 1, 1);
}
