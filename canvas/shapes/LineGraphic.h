#pragma once
// The straight line. Its geometry is its two end points, relative to the frame's top-left
// corner; the frame is the upright box they span, and the transform of a line has neither
// rotation nor flips, so a group turns or flips a line through SetAngle, Flip and Mirror.
// The head decoration sits at the end point, the tail decoration at the start point.

#include "canvas/shapes/ShapeGraphic.h"

class LineGraphic : public ShapeGraphic {
public:
    // Both end points at the frame's corner until the first Resize.
    LineGraphic();
    LineGraphic(float x, float y, float width, float height);

    void decode(LxDocUNArchiver& unarchiver) override;
    void encode(LxDocArchiver& archiver) override;
    Graphic* Clone() override;
    Graphic* MyNew() override;
    // The end point follows the pointer; the anchor is not used.
    void Creation(PointF anchor, PointF current) override;
    // 1 when the line itself (its ink, not its box) is under the page point.
    int HitTestRect(PointF p) override;
    // 1 near the start point, 2 near the end point (10 units on each axis), else 0.
    int HitTestResizePoint(PointF p) override;
    int HitTestRotatePoint(PointF) override { return 0; }
    // The sound and link icons sit side by side above and left of the start point.
    int HitTestAudioPointReally(PointF local) override;
    int HitTestLinkPointReally(PointF local) override;
    // Handle 1 moves the start point, 2 the end point, any other rebuilds from the two.
    void Resize(PointF p, int handle) override;
    void SetFrameSize(SizeF size) override;
    // Turns the line about the frame's centre to the angle; its length stays.
    void SetAngle(float angle) override;
    // Reflections of the end points inside the frame; the flip flags stay as they are.
    void Flip() override;
    void Mirror() override;

    PointF startPoint; // resize handle 1
    PointF endPoint; // resize handle 2

private:
    void RebuildPath();
    // The clockwise angle from straight up of the direction from the end to the start point.
    void ComputeAngle();
    // The frame becomes the box spanned by the two page points, which are stored relative to it.
    void SpanFrame(PointF start, PointF end);
};
