/*
 * Shows one picture stretched over a graphic's frame, and takes it in or gives it out as encoded
 * bytes. The picture pointer is the shared state: the graphic owns it unless sharedPicture is set,
 * and the destructor and ReplacePicture both go by that flag. Drawing runs straight from the
 * picture or through a bitmap scaled beforehand, with the opacity applied once on either path. A
 * null picture is a valid state that draws nothing and encodes to length 0.
 */
#include "canvas/graphics/ImageGraphic.h"

#include "platform/paint/Bitmap.h"
#include "platform/paint/Graphics.h"
#include "platform/paint/ImageAttributes.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

ImageGraphic::ImageGraphic(float x, float y, float width, float height, const QString& path)
    : ImageGraphic(x, y, width, height)
{
    picture = paint::Image::FromFile(path).release();
}

ImageGraphic::ImageGraphic(float x, float y, float width, float height, paint::Image* picture_)
    : ImageGraphic(x, y, width, height)
{
    // The pointer is kept, not copied, and is later deleted here unless sharedPicture is set.
    picture = picture_;
}

ImageGraphic::ImageGraphic(float x, float y, float width, float height, unsigned char* bytes, int64_t length)
    : ImageGraphic(x, y, width, height)
{
    // Named in full because a constructor runs this class's version anyway, even for a derived
    // object.
    ImageGraphic::SetData(bytes, length);
}

ImageGraphic::ImageGraphic(float x, float y, float width, float height)
    : Graphic(x, y, width, height)
{
    type = GRAPHIC_IMAGE;
}

ImageGraphic::ImageGraphic()
    : ImageGraphic(5, 5, 5, 5)
{
}

ImageGraphic::~ImageGraphic()
{
    if (!sharedPicture)
        delete picture;
}

Graphic* ImageGraphic::MyNew()
{
    return new ImageGraphic(0, 0, 1, 1);
}

void ImageGraphic::CopyPictureInto(ImageGraphic* copy)
{
    CopyBaseInto(copy);
    copy->preScaled = preScaled;
    // The copy gets its own clone of the picture, so it must not count as shared, or its clone
    // would not be deleted. With toolPicture cleared it also falls back to the general minimum
    // size.
    copy->sharedPicture = 0;
    copy->toolPicture = 0;
    copy->ReplacePicture(picture ? picture->Clone().release() : nullptr);
}

Graphic* ImageGraphic::Clone()
{
    // MyNew of every picture class makes a picture graphic.
    auto* copy = static_cast<ImageGraphic*>(MyNew());
    CopyPictureInto(copy);
    for (Graphic* child : subgraphics)
        copy->AddSubgraphic(child->Clone());
    return copy;
}

void ImageGraphic::ReplacePicture(paint::Image* replacement)
{
    // Without this test, handing in the current picture would delete it and then keep the dangling
    // pointer.
    if (replacement == picture)
        return;
    if (!sharedPicture)
        delete picture;
    picture = replacement;
    sharedPicture = 0;
}

paint::SizeF ImageGraphic::ResizeMinimumOfKind()
{
    return toolPicture ? SizeF(28, 28) : Graphic::ResizeMinimumOfKind();
}

paint::ImageAttributes ImageGraphic::OpacityAttributes() const
{
    paint::ColorMatrix matrix;
    // This entry scales alpha: an opacity of 0.5 turns an alpha of 200 into 100.
    matrix.m[3][3] = graphicData.opacity;
    paint::ImageAttributes attributes;
    attributes.SetColorMatrix(matrix);
    return attributes;
}

void ImageGraphic::DrawReally(paint::Graphics& graphics, paint::Pen&)
{
    if (!picture)
        return;
    if (preScaled) {
        DrawPreScaled(graphics);
        return;
    }
    const float w = frame.Width, h = frame.Height;
    const paint::ImageAttributes attributes = OpacityAttributes();
    graphics.DrawImage(picture, RectF(-w / 2, -h / 2, w, h), 0, 0, float(picture->GetWidth()),
        float(picture->GetHeight()), paint::UnitPixel, &attributes);
}

void ImageGraphic::DrawPreScaled(paint::Graphics& graphics)
{
    const float w = frame.Width, h = frame.Height;
    // Fractions are cut off: a frame 100.7 wide gets a bitmap of 100 pixels, which the last step
    // stretches to 100.7. The inner block ends the drawing into the bitmap before it is read.
    paint::Bitmap scaled{int(w), int(h)};
    {
        paint::Graphics into(&scaled);
        into.DrawImage(picture, RectF(0, 0, w, h));
    }
    const paint::ImageAttributes attributes = OpacityAttributes();
    graphics.DrawImage(&scaled, RectF(-w / 2, -h / 2, w, h), 0, 0, float(scaled.GetWidth()),
        float(scaled.GetHeight()), paint::UnitPixel, &attributes);
}

void ImageGraphic::SetData(unsigned char* bytes, int64_t length)
{
    // A negative length would become a huge size_t. The old picture is dropped whatever the bytes
    // turn out to hold.
    if (!bytes || length < 0)
        length = 0;
    ReplacePicture(paint::Image::FromBytes(bytes, size_t(length)).release());
}

void ImageGraphic::GetData(unsigned char* buffer, int64_t* length)
{
    // On entry length holds the buffer's capacity, on return the encoded size, or 0 on failure. A
    // null or short buffer is left untouched but the size is still reported: with room for 1000
    // and a PNG of 2400 bytes, length becomes 2400. A caller can thus ask first and allocate
    // after.
    const int64_t capacity = *length;
    *length = 0;
    if (!picture)
        return;
    paint::CLSID png;
    if (GetEncoderClsid(L"image/png", &png) < 0)
        return;
    std::vector<uint8_t> encoded;
    if (picture->Save(encoded, png) != paint::Ok)
        return;
    *length = int64_t(encoded.size());
    if (buffer && capacity >= *length)
        std::memcpy(buffer, encoded.data(), encoded.size());
}

int ImageGraphic::GetEncoderClsid(const wchar_t* mimeType, paint::CLSID* clsid)
{
    std::u16string mime;
    // wchar_t differs in size between platforms, so the name is rebuilt unit by unit, which suits
    // the plain ASCII of a MIME type. A null name gives an empty string.
    for (const wchar_t* c = mimeType; c && *c; ++c)
        mime.push_back(char16_t(*c));
    return paint::GetEncoderClsid(mime, clsid);
}

void ImageGraphic::Creation(PointF from, PointF to)
{
    subjectDidChanged();
    // The drag may run in any direction: from (50, 80) to (20, 100) gives x 20, y 80, width 30 and
    // height 20.
    frame = RectF(
        std::min(from.X, to.X), std::min(from.Y, to.Y), std::fabs(to.X - from.X), std::fabs(to.Y - from.Y));
    subjectDidChanged();
}

int ImageGraphic::HitTestReally(PointF local)
{
    const RectF r = GetOriginOutlineRect();
    // The whole outline counts as a hit, transparent parts of the picture included.
    return local.X >= r.X && local.X < r.X + r.Width && local.Y >= r.Y && local.Y < r.Y + r.Height ? 1 : 0;
}
