/*
 * Builds a parallelogram whose top edge is shifted to the right of its bottom edge by a fifth of
 * the frame's width.
 */
#include "canvas/shapes/ParallelogramGraphic.h"

ParallelogramGraphic::ParallelogramGraphic()
{
    InitShape();
}

ParallelogramGraphic::ParallelogramGraphic(float x, float y, float width, float height)
    : ShapeGraphic(x, y, width, height)
{
    InitShape();
}

void ParallelogramGraphic::InitShape()
{
    type = GRAPHIC_PARALLELOGRAM;
    SetFigure(SHAPE_PARALLELOGRAM, false);
}

Graphic* ParallelogramGraphic::MyNew()
{
    return new ParallelogramGraphic(0, 0, 1, 1);
}
