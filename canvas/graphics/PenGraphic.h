#pragma once
// The free-hand stroke. While it is drawn (`creating` set) its path is in page coordinates and
// its frame covers the newest run only; EndCreation moves the path into origin coordinates.
// Read back from a document, a stroke is finished at once with the points it was saved with.

#include "canvas/graphics/PathGraphic.h"

class PenGraphic : public PathGraphic {
public:
    PenGraphic();
    PenGraphic(float x, float y, float width, float height);

    void decode(LxDocUNArchiver& unarchiver) override;
    void encode(LxDocArchiver& archiver) override;
    // A finished copy with the same path points.
    Graphic* Clone() override;
    Graphic* MyNew() override;
    void DrawReally(paint::Graphics& graphics, paint::Pen& pen) override;
    // Takes one pointer position (page coordinates); the anchor is not used.
    void Creation(PointF anchor, PointF current) override;
    void EndCreation() override;
    // The stroke eraser: cuts away what lies inside the capsule around the segment from-to
    // (width its radius) and hands the pieces left to the parent's erasePieces. 1 when the
    // stroke must be replaced by them; the parent records the change.
    int Eraser(PointF from, PointF to, float width, CUndoList& undo) override;

    int PointInEraser(PointF& from, PointF& to, PointF& r1, PointF& r2, PointF& r3, PointF& r4, float radius,
        PointF& point);
    int GetEraserLineIntersection(PointF& from, PointF& to, PointF& r1, PointF& r2, PointF& r3, PointF& r4,
        float radius, PointF& a, PointF& b);
    float dot(PointF a, PointF b);
    int GetCircileLineIntersection(
        paint::GraphicsPath& path, paint::Pen& pen, PointF centre, float radius, PointF& a, PointF& b);

    int32_t pointCount = 0;
    PointF lastPoint; // last accepted input point; the smoothed corner while a run is built
    PointF lastVertex; // where the path currently ends
    // The vertices the latest Creation appended; entry 0 is where that run starts. The views
    // draw them at once while the stroke is drawn.
    PointF newVertices[10];
    int32_t newVertexCount = 0;

private:
    void InitPen();
    void Push(PointF vertex);
    void Append(PointF from, PointF to);
    void AppendRun(PointF mid);
    void FinishFirstPoint(PointF p);
};
