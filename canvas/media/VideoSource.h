#pragma once
// The render target of a new video item: a subject that owns the bitmap used as the item's
// picture. It has no observers in the system.

#include "canvas/document/Subject.h"
#include "platform/paint/Bitmap.h"

class QString;

namespace paint {
class Image;
}

class VideoSource : public Subject {
public:
    // The picture area of an item of that frame size: (width - 32) x (height - 45) pixels,
    // truncated, opaque black.
    VideoSource(float width, float height);
    // 1600 x 1200 pixels with the picture file drawn over all of it; transparent when the
    // file cannot be read.
    explicit VideoSource(const QString& path);

    paint::Image* GetRenderBitmap() { return &renderBitmap; }

    paint::Bitmap renderBitmap;
};
