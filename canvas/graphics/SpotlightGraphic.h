#pragma once
// The spotlight: darkens the whole page except a hole (rectangle, ellipse or triangle) that is
// moved, resized and rotated over what the class should look at.

#include "canvas/graphics/PathGraphic.h"

class SpotlightGraphic : public PathGraphic {
public:
    SpotlightGraphic(float x, float y, float width, float height);

    void decode(LxDocUNArchiver& unarchiver) override;
    void encode(LxDocArchiver& archiver) override;
    Graphic* Clone() override;
    Graphic* MyNew() override;
    // 35 outside the border rectangle, where the outline and the knob sit.
    RectF GetOriginOutlineRect() override;
    void DrawReally(paint::Graphics& graphics, paint::Pen& pen) override;
    // Inside the hole.
    int HitTestReally(PointF local) override;
    // On the rim: the handle of the side the point lies on.
    int HitTestResizePoint(PointF p) override;

    // 0 rectangle, 1 ellipse, 2 triangle; other values change nothing. No notice.
    void SetPathType(int type);
    // Rectangle, ellipse, triangle, rectangle...; always notifies.
    void ChangePathType();
    int HitTestClose(PointF p);

    int32_t pathType = 1;
    // The page browser's thumbnails show the spotlight too; not stored.
    int32_t applyToPageBrowser = 0;

private:
    void BuildPath(int type);
};
