#pragma once
// The right triangle with its right angle at the bottom left.

#include "canvas/shapes/ShapeGraphic.h"

class RightTriangleGraphic : public ShapeGraphic {
public:
    // The figure at the frame (5, 5, 5, 5), stroke width 20.
    RightTriangleGraphic();
    RightTriangleGraphic(float x, float y, float width, float height);

    void decode(LxDocUNArchiver& unarchiver) override;
    void encode(LxDocArchiver& archiver) override;
    // A copy stays of this class, so that it is stored like the original.
    Graphic* MyNew() override;

private:
    void InitShape();
};
