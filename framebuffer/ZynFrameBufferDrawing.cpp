// Drawing, picture loading and turning of the frame buffer, over the drawing layer.
#include "framebuffer/ZynFrameBuffer.h"
#include "platform/base/TextCodec.h"
#include "platform/base/UniqueFd.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/Graphics.h"
#include "platform/paint/SolidBrush.h"

#include <QImage>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Picture files beyond this are not read at all; the decoder bounds the pixels further.
constexpr off_t kMaxPictureFile = off_t(256) << 20;

// A COLORREF holds red in its lowest byte and has no alpha, so the channels are taken out one by
// one instead of passing the word on.
paint::Color toColor(COLORREF c)
{
    return paint::Color(GetRValue(c), GetGValue(c), GetBValue(c));
}

// A RECT's right and bottom edges are exclusive, so the differences are the width and height: {10,
// 20, 50, 40} becomes origin (10, 20), size 40 by 20.
paint::RectF toRectF(const RECT& r)
{
    return paint::RectF(float(r.left), float(r.top), float(r.right - r.left), float(r.bottom - r.top));
}

// Copies like BitBlt/StretchBlt with SRCCOPY: the picture replaces what is under it.
class SourceCopy {
public:
    // The target's mode is read before it is changed, and the destructor puts it back on each way
    // out of the scope. The target must outlive this object, which holds only a reference.
    explicit SourceCopy(paint::Graphics& g)
        : g_(g)
        , mode_(g.GetCompositingMode())
    {
        g_.SetCompositingMode(paint::CompositingModeSourceCopy);
    }
    ~SourceCopy() { g_.SetCompositingMode(mode_); }

private:
    paint::Graphics& g_;
    paint::CompositingMode mode_;
};

// Reads exactly the size that fstat reports, looping because read may return fewer bytes than
// asked. Empty files, and pipes that report size 0, are refused. An error or an early end, as when
// the file shrinks meanwhile, returns false with out only partly filled.
bool readAll(int fd, std::vector<uint8_t>& out)
{
    struct stat info { };
    if (fstat(fd, &info) != 0 || info.st_size <= 0 || info.st_size > kMaxPictureFile)
        return false;
    out.resize(size_t(info.st_size));
    size_t done = 0;
    while (done < out.size()) {
        ssize_t n = ::read(fd, out.data() + done, out.size() - done);
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

} // namespace

// Alloc calls this last, because the size and the pixel pointer are taken from members it must
// have set first.
std::unique_ptr<paint::Bitmap> ZynFrameBuffer::makeBitmapView()
{
    return paint::Bitmap::FromDib(Width(), Height(), 24, bits);
}

void ZynFrameBuffer::drawScaled(paint::Graphics& target, const RECT& to, const RECT& from)
{
    SourceCopy copy(target);
    target.DrawImage(bitmap.get(), toRectF(to), float(from.left), float(from.top),
        float(from.right - from.left), float(from.bottom - from.top), paint::UnitPixel);
}

// Three ways to draw: pixel for pixel when source and destination are the same rectangle,
// stretched when the aspect is not kept, otherwise centred with optional bars. The interpolation
// mode has no guard object, so each return after the change must restore it by hand. drawnRect
// records where the picture went.
void ZynFrameBuffer::Render(
    paint::Graphics& target, const RECT& d, const RECT* source, BOOL keepAspect, BOOL fillBars)
{
    if (!bits)
        return;
    const paint::InterpolationMode oldMode = target.GetInterpolationMode();
    target.SetInterpolationMode(paint::InterpolationModeHighQualityBilinear);
    const RECT region = source ? *source : RECT{0, 0, Width(), Height()};
    if (source && *source == d) {
        drawnRect = d;
        SourceCopy copy(target);
        target.DrawImage(bitmap.get(), float(d.left), float(d.top), float(d.left), float(d.top),
            float(region.right - region.left), float(region.bottom - region.top), paint::UnitPixel);
        target.SetInterpolationMode(oldMode);
        return;
    }
    const int dw = d.right - d.left, dh = d.bottom - d.top;
    if (!keepAspect) {
        drawnRect = d;
        drawScaled(target, d, region);
        target.SetInterpolationMode(oldMode);
        return;
    }
    // The ratio below divides by the height. An empty destination leaves here with drawnRect
    // unchanged.
    if (dh == 0) {
        target.SetInterpolationMode(oldMode);
        return;
    }
    const float ratio = float(dw) / float(dh);
    paint::SolidBrush black(paint::Color(0, 0, 0));
    // The picture is wider than the destination, so the full width is used and the bars lie above
    // and below. A 640 by 480 picture in a 400 by 400 square at the origin gets nh = 300 and top =
    // 50; the bars cover rows 0 to 49 and 350 to 399. When the spare height is odd, the lower bar
    // is one row taller.
    if (aspect > ratio) {
        const int nh = dw * Height() / Width();
        const int top = d.top + (dh - nh) / 2;
        drawnRect = {d.left, top, d.right, top + nh};
        if (fillBars) {
            target.FillRectangle(black, toRectF({d.left, d.top, d.right, top}));
            target.FillRectangle(black, toRectF({d.left, top + nh, d.right, d.bottom}));
        }
    } else {
        // Narrower or equal aspect: the full height is used and the bars stand left and right. For
        // 480 by 640 in a 400 by 400 square, nw = 300 and left = 50.
        const int nw = dh * Width() / Height();
        const int left = d.left + (dw - nw) / 2;
        drawnRect = {left, d.top, left + nw, d.bottom};
        if (fillBars) {
            target.FillRectangle(black, toRectF({d.left, d.top, left, d.bottom}));
            target.FillRectangle(black, toRectF({left + nw, d.top, d.right, d.bottom}));
        }
    }
    drawScaled(target, drawnRect, region);
    target.SetInterpolationMode(oldMode);
}

void ZynFrameBuffer::Render(paint::Graphics& target, const RECT& d, const RECT* source, BOOL keepAspect,
    BOOL fillBars, float angle, COLORREF background)
{
    if (angle == 0.0f) {
        Render(target, d, source, keepAspect, fillBars);
        return;
    }
    const float radians = angle * 3.1415926f / 180.0f;
    const float c = std::cos(radians), s = std::sin(radians);
    {
        // The background is painted before the check for pixels, so an empty buffer still clears
        // the destination.
        SourceCopy copy(target);
        target.FillRectangle(paint::SolidBrush(toColor(background)), toRectF(d));
    }
    if (!bits)
        return;
    const paint::Matrix saved = target.GetTransform();
    const float bw = float(Width()), bh = float(Height());
    const float dw = float(d.right - d.left), dh = float(d.bottom - d.top);
    // The picture is drawn at its own pixel size and then scaled by height over width. At 640 by
    // 480 the factor is 0.75, so after a quarter turn the 640 side is 480 high and fits the
    // original height.
    const float scale = bh / bw;
    paint::Matrix world;
    // Appended steps apply in the order written: centre to the origin, turn, scale, move back.
    // Turning before the first translation would swing the picture about the corner instead. With
    // y pointing down, this matrix turns positive angles counter-clockwise, as GetRotatedBitmapNT
    // does.
    world.Translate(-dw / 2, -dh / 2, paint::MatrixOrderAppend);
    world.Multiply(paint::Matrix(c, -s, s, c, 0, 0), paint::MatrixOrderAppend);
    world.Scale(scale, scale, paint::MatrixOrderAppend);
    world.Translate(dw / 2, dh / 2, paint::MatrixOrderAppend);
    const paint::InterpolationMode oldMode = target.GetInterpolationMode();
    target.SetTransform(world);
    target.SetInterpolationMode(paint::InterpolationModeNearestNeighbor);
    {
        SourceCopy copy(target);
        target.DrawImage(bitmap.get(), 0, 0, 0, 0, bw, bh, paint::UnitPixel);
    }
    target.SetInterpolationMode(oldMode);
    target.SetTransform(saved);
}

void ZynFrameBuffer::HardCopy(paint::Graphics& target, int x, int y)
{
    if (!bits)
        return;
    drawnRect = {x, y, x + Width(), y + Height()};
    SourceCopy copy(target);
    target.DrawImage(
        bitmap.get(), float(x), float(y), 0, 0, float(Width()), float(Height()), paint::UnitPixel);
}

// BGR888 has the buffer's byte order, so rows can be copied whole. QImage stores the top row first
// and the buffer the bottom row, hence the reversed index: with height 480, y = 0 goes to row 479.
// Only the pixel bytes are copied, as the two row paddings need not agree. If conversion or Alloc
// fails, the old picture stays.
int ZynFrameBuffer::ExtractFromBitmap(const paint::Bitmap& source)
{
    if (source.GetLastStatus() != paint::Ok)
        return 0;
    const QImage picture = source.ToQImage().convertToFormat(QImage::Format_BGR888);
    if (picture.isNull() || !Alloc(picture.width(), picture.height()))
        return 0;
    const int height = picture.height();
    for (int y = 0; y < height; ++y)
        std::memcpy(bits + size_t(height - 1 - y) * stride, picture.constScanLine(y), size_t(Width()) * 3);
    return height > 0 ? 1 : 0;
}

int ZynFrameBuffer::LoadFile(const char* path)
{
    return loadPath(path);
}

int ZynFrameBuffer::LoadFile(const char16_t* path)
{
    return loadPath(utf16ToUtf8(path));
}

int ZynFrameBuffer::loadPath(const std::string& path)
{
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd)
        return 0;
    return LoadBitmapFromFileHandle(fd.get());
}

// The file is read and decoded completely before the buffer is touched, so a missing, truncated or
// undecodable picture leaves the current one in place.
int ZynFrameBuffer::LoadBitmapFromFileHandle(int fd)
{
    std::vector<uint8_t> bytes;
    if (!readAll(fd, bytes))
        return 0;
    auto picture = paint::Bitmap::FromBytes(bytes.data(), bytes.size());
    if (!picture || picture->GetLastStatus() != paint::Ok)
        return 0;
    return ExtractFromBitmap(*picture);
}

void ZynFrameBuffer::SetDIBRotate(float angle)
{
    if (!bits)
        return;
    // The buffer takes over the turned copy, so its size and pixels match what is drawn.
    auto turned = GetRotatedBitmapNT(*bitmap, angle * 3.1415926f / 180.0f, 0);
    // The turned copy is separate from the bitmap it was made from, so Alloc may drop that one
    // when the size changes. A null result keeps the picture as it is.
    if (turned)
        ExtractFromBitmap(*turned);
}

// Turns three corners about (0, 0), the fourth staying there, and sizes the result to their
// bounding box. A 4 by 2 picture at a quarter turn has corners at (2, 0), (2, -4) and (0, -4),
// giving a 2 by 4 result.
std::unique_ptr<paint::Bitmap> GetRotatedBitmapNT(
    const paint::Bitmap& source, float angle, COLORREF background)
{
    const int W = int(source.GetWidth()), H = int(source.GetHeight());
    const float c = std::cos(angle), s = std::sin(angle);
    const int x1 = int(H * s), y1 = int(H * c);
    const int x2 = int(W * c + H * s), y2 = int(H * c - W * s);
    const int x3 = int(W * c), y3 = int(-W * s);
    const int minX = std::min({0, x1, x2, x3}), maxX = std::max({0, x1, x2, x3});
    const int minY = std::min({0, y1, y2, y3}), maxY = std::max({0, y1, y2, y3});
    // Corners are truncated to whole pixels, so a tiny picture can lose its extent: 1 by 1 at 45
    // degrees has height 0 and yields null. Callers must check.
    if (maxX - minX <= 0 || maxY - minY <= 0)
        return nullptr;
    auto result = std::make_unique<paint::Bitmap>(maxX - minX, maxY - minY, paint::PixelFormat24bppRGB);
    paint::Graphics g(result.get());
    g.Clear(toColor(background));
    // The offset moves the box's smallest corner to (0, 0); in the quarter-turn example minY is
    // -4, so everything shifts down by 4.
    g.SetTransform(paint::Matrix(c, -s, s, c, float(-minX), float(-minY)));
    g.SetCompositingMode(paint::CompositingModeSourceCopy);
    g.SetInterpolationMode(paint::InterpolationModeNearestNeighbor);
    g.DrawImage(&source, 0, 0, 0, 0, float(W), float(H), paint::UnitPixel);
    return result;
}
