/*
 * Keeps one figure that can be swapped by code. Both constructors start as the rectangle, and
 * SetShapeType stores a new code and rebuilds the path to the frame's size.
 */
#include "canvas/shapes/ChangingShapeGraphic.h"

#include "platform/paint/GraphicsPath.h"

ChangingShapeGraphic::ChangingShapeGraphic()
{
    InitShape();
}

ChangingShapeGraphic::ChangingShapeGraphic(float x, float y, float width, float height)
    : ShapeGraphic(x, y, width, height)
{
    InitShape();
}

void ChangingShapeGraphic::InitShape()
{
    type = GRAPHIC_CHANGING_SHAPE;
    shapeType = SHAPE_RECT;
    SetFigure(SHAPE_RECT, false);
}

Graphic* ChangingShapeGraphic::MyNew()
{
    return new ChangingShapeGraphic(0, 0, 1, 1);
}

Graphic* ChangingShapeGraphic::Clone()
{
    auto* copy = static_cast<ChangingShapeGraphic*>(MyNew());
    copy->frame = frame;
    copy->graphicData = graphicData;
    copy->lockItem = lockItem;
    copy->infiniteClone = infiniteClone;
    copy->superGraphic = superGraphic;
    copy->canvas = canvas;
    copy->type = type;
    copy->path->Reset();
    copy->path->AddPath(*path, false);
    // Needs the copied frame, since the figure is scaled to it. Codes 0 to 6 replace the path
    // added above; for any other code that path stays.
    copy->SetShapeType(shapeType);
    for (Graphic* child : subgraphics)
        copy->AddSubgraphic(child->Clone());
    return copy;
}

void ChangingShapeGraphic::SetShapeType(int code)
{
    shapeType = code;
    SetFigure(code, true);
}
