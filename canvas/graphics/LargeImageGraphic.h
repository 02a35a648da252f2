#pragma once
// The picture item for picture files, which may be far larger than the page. It keeps the
// picture resampled to the frame and, besides, only the part of the frame that lies on the
// page, so that a repaint draws at most one page-sized bitmap without resampling. It is stored
// as a plain picture graphic and comes back from a file as one.

#include "canvas/graphics/ImageGraphic.h"

#include <memory>

namespace paint {
class Bitmap;
class Region;
} // namespace paint

class LargeImageGraphic : public ImageGraphic {
public:
    LargeImageGraphic(float x, float y, float width, float height, const QString& path);
    // No picture and no bitmaps; the visible part is the whole frame.
    LargeImageGraphic(float x, float y, float width, float height);
    LargeImageGraphic();
    ~LargeImageGraphic() override;

    Graphic* Clone() override;
    Graphic* MyNew() override;
    void DrawReally(paint::Graphics& graphics, paint::Pen& pen) override;
    void Resize(PointF p, int handle) override;

    // Recomputes the visible part and both bitmaps. Resamples the whole picture, so it is
    // called at the end of a move or resize, not during the drag.
    void ClippingImageArea();
    void SetMovingState(int state) { movingState = state; }

    std::unique_ptr<paint::Region> clipRegion; // relative to the frame's top-left corner
    std::unique_ptr<paint::Bitmap> visibleBitmap; // the visible part, turned back by the flips
    std::unique_ptr<paint::Bitmap> frameBitmap; // the whole picture at frame size, as on the page
    RectF visibleRect; // relative to the frame's top-left corner
    int32_t movingState = 0; // 1 while the program drags the picture

protected:
    // A resized group placed and scaled the picture.
    void ResizedWithGroup() override;

private:
    // Both bitmaps hold the whole picture at frame size, the visible part the whole frame.
    void MakeWholeBitmaps();
    void ComputeClipRegion();
    void RebuildFrameBitmap();
    void RebuildVisibleBitmap();
};
