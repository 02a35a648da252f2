#pragma once
// A graphic whose geometry is one point path in origin coordinates (centred on the frame,
// before rotation and flips): strokes, shapes, lines and the page overlays.

#include "canvas/graphics/Graphic.h"

#include <memory>

namespace paint {
class GraphicsPath;
}

class PathGraphic : public Graphic {
public:
    PathGraphic();
    PathGraphic(float x, float y, float width, float height);
    ~PathGraphic() override;

    void decode(LxDocUNArchiver& unarchiver) override;
    void encode(LxDocArchiver& archiver) override;
    Graphic* Clone() override;
    Graphic* MyNew() override;
    // The outline with the prepared pen; a fill never paints under the outline.
    void DrawReally(paint::Graphics& graphics, paint::Pen& pen) override;
    // The rubber band of shapes: the frame spanned by the two points.
    void Creation(PointF anchor, PointF current) override;
    int HitTestReally(PointF local) override;
    // Scales the path with the frame.
    void SetFrameSize(SizeF size) override;

    std::unique_ptr<paint::GraphicsPath> path; // fill mode alternate

protected:
    // Copies the path graphic's own state into a copy made by MyNew, children included.
    void CopyPathInto(PathGraphic* copy);
};
