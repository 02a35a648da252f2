#pragma once
// The shape the shape tools draw: any of the seven figures, switched by its shape code.

#include "canvas/shapes/ShapeGraphic.h"

class ChangingShapeGraphic : public ShapeGraphic {
public:
    // The rectangle at the frame (5, 5, 5, 5), stroke width 20.
    ChangingShapeGraphic();
    ChangingShapeGraphic(float x, float y, float width, float height);

    void decode(LxDocUNArchiver& unarchiver) override;
    void encode(LxDocArchiver& archiver) override;
    // A copy with the same shape code and one figure scaled to the copied frame.
    Graphic* Clone() override;
    Graphic* MyNew() override;

    // Codes 0 to 6 rebuild the figure for the current frame; any other code is only stored.
    // Nothing is announced; the caller repaints.
    void SetShapeType(int code);
    int GetShapeType() { return shapeType; }

    int32_t shapeType = SHAPE_RECT;

private:
    void InitShape();
};
