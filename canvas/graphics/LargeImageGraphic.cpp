/*
 * Keeps two bitmaps made from the picture in step with the frame, the page and the flips. An item
 * made from a file, or a copy, starts with the whole picture in both. After a resize, alone or
 * with a group, ClippingImageArea finds the part of the frame on the page, redraws the picture at
 * frame size and cuts the visible part out of that. DrawReally relies on visibleBitmap and
 * visibleRect belonging together, so they must change together.
 */
#include "canvas/graphics/LargeImageGraphic.h"

#include "canvas/document/Canvas.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/Graphics.h"
#include "platform/paint/ImageAttributes.h"
#include "platform/paint/Matrix.h"
#include "platform/paint/Region.h"

namespace {

// The whole picture drawn scaled over a new bitmap of w x h (truncated).
std::unique_ptr<paint::Bitmap> ScaledCopy(const paint::Image* picture, float w, float h)
{
    // A bitmap has whole pixels only: for a width of 100.7 it is 100 wide, while the picture is
    // still scaled to 100.7 and loses its last fraction at the edge.
    auto bitmap = std::make_unique<paint::Bitmap>(int(w), int(h));
    paint::Graphics into(bitmap.get());
    into.DrawImage(picture, paint::RectF(0, 0, w, h));
    return bitmap;
}

void ApplyFlips(paint::Graphics& graphics, float w, float h, bool mirrored, bool flipped)
{
    // The flips work about the origin, so the origin goes to the middle first. It stays there, and
    // callers must draw at (-w/2, -h/2) afterwards.
    graphics.TranslateTransform(w / 2, h / 2);
    if (mirrored)
        graphics.ScaleTransform(-1, 1);
    if (flipped)
        graphics.ScaleTransform(1, -1);
}

void TurnAbout(paint::Region& region, float degrees, paint::PointF centre)
{
    // Rotate turns about the origin, so the region is moved until the centre lies there, turned,
    // and moved back. Applying each step on its own keeps the result independent of matrix
    // multiplication order.
    paint::Matrix step;
    step.Translate(-centre.X, -centre.Y);
    region.Transform(step);
    step.Reset();
    step.Rotate(degrees);
    region.Transform(step);
    step.Reset();
    step.Translate(centre.X, centre.Y);
    region.Transform(step);
}

} // namespace

LargeImageGraphic::LargeImageGraphic(float x, float y, float width, float height, const QString& path)
    : LargeImageGraphic(x, y, width, height)
{
    // The item owns the raw pointer from here on. The frame is already set by the delegated
    // constructor, which MakeWholeBitmaps needs.
    picture = paint::Image::FromFile(path).release();
    MakeWholeBitmaps();
}

LargeImageGraphic::LargeImageGraphic(float x, float y, float width, float height)
    : ImageGraphic(x, y, width, height)
    , visibleRect(0, 0, width, height)
{
    type = GRAPHIC_LARGE_IMAGE;
}

LargeImageGraphic::LargeImageGraphic()
    : LargeImageGraphic(5, 5, 5, 5)
{
}

LargeImageGraphic::~LargeImageGraphic() = default;

Graphic* LargeImageGraphic::MyNew()
{
    return new LargeImageGraphic(0, 0, 1, 1);
}

Graphic* LargeImageGraphic::Clone()
{
    auto* copy = static_cast<LargeImageGraphic*>(MyNew());
    // MyNew gives a 1 x 1 item without bitmaps, so the picture fields must be copied before
    // MakeWholeBitmaps builds new ones from them. The copy shows its whole frame until it is
    // clipped again.
    CopyPictureInto(copy);
    copy->clipRegion.reset();
    copy->movingState = 0;
    copy->MakeWholeBitmaps();
    for (Graphic* child : subgraphics)
        copy->AddSubgraphic(child->Clone());
    return copy;
}

void LargeImageGraphic::MakeWholeBitmaps()
{
    const float w = frame.Width, h = frame.Height;
    visibleRect = RectF(0, 0, w, h);
    if (!picture)
        return;
    frameBitmap = ScaledCopy(picture, w, h);
    visibleBitmap = ScaledCopy(picture, visibleRect.Width, visibleRect.Height);
}

void LargeImageGraphic::DrawReally(paint::Graphics& graphics, paint::Pen& pen)
{
    if (!picture)
        return;
    if (preScaled) {
        ImageGraphic::DrawReally(graphics, pen);
        return;
    }
    if (!visibleBitmap)
        return;
    const float w = frame.Width, h = frame.Height;
    const float vw = visibleRect.Width, vh = visibleRect.Height;
    const paint::ImageAttributes attributes = OpacityAttributes();
    // Drawing coordinates have their origin at the frame's centre, visibleRect at its top-left
    // corner. In a 200 x 100 frame a visible part at (50, 0) is drawn at (-50, -50).
    graphics.DrawImage(visibleBitmap.get(), RectF(visibleRect.X - w / 2, visibleRect.Y - h / 2, vw, vh), 0, 0,
        vw, vh, paint::UnitPixel, &attributes);
}

void LargeImageGraphic::Resize(PointF p, int handle)
{
    Graphic::Resize(p, handle);
    ClippingImageArea();
}

void LargeImageGraphic::ResizedWithGroup()
{
    ClippingImageArea();
}

void LargeImageGraphic::ClippingImageArea()
{
    // Off a page there is no page area to clip against.
    if (!picture || !canvas)
        return;
    // The order matters: the bounds come from the new region, and the visible bitmap is cut from
    // the new frame bitmap. The last step may also move visibleRect, so it no longer has to match
    // the region's bounds.
    ComputeClipRegion();
    visibleRect = clipRegion->GetBounds();
    RebuildFrameBitmap();
    RebuildVisibleBitmap();
}

void LargeImageGraphic::ComputeClipRegion()
{
    const float x = frame.X, y = frame.Y, w = frame.Width, h = frame.Height;
    const float angle = graphicData.angle;
    const paint::PointF centre(x + w / 2, y + h / 2);
    const paint::Region page(RectF(0, 0, canvas->size.Width, canvas->size.Height));
    clipRegion = std::make_unique<paint::Region>(RectF(x, y, w, h));
    // The frame is turned to where it lies on the page, cut there, and turned back into its own
    // unrotated axes. Unrotated, a frame at x 900 and 200 wide on a page 1000 wide keeps 900 to
    // 1000, which the final shift makes 0 to 100.
    if (angle != 0)
        TurnAbout(*clipRegion, angle, centre);
    clipRegion->Intersect(page);
    if (angle != 0)
        TurnAbout(*clipRegion, -angle, centre);
    clipRegion->Translate(-x, -y);
}

void LargeImageGraphic::RebuildFrameBitmap()
{
    const float w = frame.Width, h = frame.Height;
    const bool mirrored = graphicData.flippedHorizontally, flipped = graphicData.flippedVertically;
    frameBitmap = std::make_unique<paint::Bitmap>(int(w), int(h));
    paint::Graphics into(frameBitmap.get());
    if (!mirrored && !flipped) {
        into.DrawImage(picture, RectF(0, 0, w, h));
        return;
    }
    ApplyFlips(into, w, h, mirrored, flipped);
    into.DrawImage(picture, RectF(-w / 2, -h / 2, w, h));
}

// The drawing applies the graphic's own flips, so the visible part is stored turned back and
// visibleRect names the place that the drawing turns onto the visible area.
void LargeImageGraphic::RebuildVisibleBitmap()
{
    const float w = frame.Width, h = frame.Height;
    const float vw = visibleRect.Width, vh = visibleRect.Height;
    const bool mirrored = graphicData.flippedHorizontally, flipped = graphicData.flippedVertically;
    visibleBitmap = std::make_unique<paint::Bitmap>(int(vw), int(vh));
    paint::Graphics into(visibleBitmap.get());
    if (!mirrored && !flipped) {
        into.DrawImage(
            frameBitmap.get(), RectF(0, 0, vw, vh), visibleRect.X, visibleRect.Y, vw, vh, paint::UnitPixel);
        return;
    }
    // The frame bitmap already carries the flips, so flipping the cut-out part once more about its
    // own middle undoes them.
    ApplyFlips(into, vw, vh, mirrored, flipped);
    into.DrawImage(frameBitmap.get(), RectF(-vw / 2, -vh / 2, vw, vh), visibleRect.X, visibleRect.Y, vw, vh,
        paint::UnitPixel);
    // Changed only after the copy above, which needs the place in the flipped frame bitmap. With a
    // frame 200 wide and a visible part 150 wide at 0, the mirrored place is 200 - 150 - 0 = 50.
    if (mirrored)
        visibleRect.X = w - vw - visibleRect.X;
    if (flipped)
        visibleRect.Y = h - vh - visibleRect.Y;
}
