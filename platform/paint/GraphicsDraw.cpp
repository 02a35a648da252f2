/*
 * Draws shapes, pictures and text through the painter that Ready has brought up to date. Outlines
 * become paths and meet in DrawPath, which trims them to the visible area before stroking. The
 * DrawImage overloads end in the one with a source rectangle, which picks between recolouring, the
 * direct StretchPicture and the painter. StretchPicture works out sample positions and weights
 * once per column and row, then mixes pixels with SSE2 or AVX2 code. DrawString and MeasureString
 * share the same font size, side margins and wrapping rule, and a change to one belongs in the
 * other.
 */
#include "platform/base/CpuFeatures.h"
#include "platform/paint/Brush.h"
#include "platform/paint/Font.h"
#include "platform/paint/Graphics.h"
#include "platform/paint/GraphicsData.h"
#include "platform/paint/GraphicsPath.h"
#include "platform/paint/Image.h"
#include "platform/paint/ImageAttributes.h"
#include "platform/paint/Pen.h"
#include "platform/paint/PenStroker.h"
#include "platform/paint/QtPaint.h"
#include "platform/paint/Region.h"
#include "platform/paint/StringFormat.h"

#include <QBrush>
#include <QFontMetricsF>
#include <QPen>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <emmintrin.h>
#include <immintrin.h>
#include <thread>
#include <vector>

namespace paint {

namespace {

// Hatches keep to the device's pixel grid whatever the world transform.
QBrush DeviceBrush(const Brush& brush, const QPainter& painter)
{
    QBrush q = brush.ToQBrush();
    // The inverse cancels the world transform that the painter applies to the brush along with the
    // shape.
    if (brush.GetType() == BrushTypeHatchFill)
        q.setTransform(painter.worldTransform().inverted());
    return q;
}

// Strokes with a Qt pen where PenStroker says that will do; otherwise the stroke's outline is
// computed and filled. A pen without a brush falls back to its plain colour.
void StrokePath(QPainter& painter, const QPainterPath& path, const Pen& pen)
{
    if (PenStroker::DrawsNatively(pen)) {
        painter.strokePath(path, PenStroker::NativePen(pen));
        return;
    }
    const QBrush ink = pen.GetBrush() ? pen.GetBrush()->ToQBrush() : QBrush(ToQColor(pen.GetColor()));
    painter.fillPath(PenStroker::Outline(path, pen), ink);
}

// Clamps first, because a matrix can push a channel outside 0 to 1 and converting such a value to
// a byte is undefined. Adding 0.5 rounds: 0.5 gives 127.5 + 0.5 = 128.
uint8_t Channel(double v)
{
    return uint8_t(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5);
}

// Multiplies each pixel, as a row of red, green, blue, alpha and 1, by the matrix. The constant 1
// makes the fifth matrix row an offset: 0.2 in its first column turns red 100 into 151. The fifth
// column is not read. The work is done on a copy in a format not multiplied by alpha, so the
// matrix sees the real colours.
QImage WithColorMatrix(const QImage& source, const ColorMatrix& cm)
{
    QImage out = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const double v[5] = {qRed(row[x]) / 255.0, qGreen(row[x]) / 255.0, qBlue(row[x]) / 255.0,
                qAlpha(row[x]) / 255.0, 1.0};
            double o[4] = {0, 0, 0, 0};
            for (int j = 0; j < 4; ++j) {
                for (int i = 0; i < 5; ++i)
                    o[j] += v[i] * cm.m[i][j];
            }
            row[x] = qRgba(Channel(o[0]), Channel(o[1]), Channel(o[2]), Channel(o[3]));
        }
    }
    return out;
}

Qt::Alignment ToQtAlignment(const StringFormat& f)
{
    Qt::Alignment a = f.alignment == StringAlignmentCenter ? Qt::AlignHCenter
        : f.alignment == StringAlignmentFar                ? Qt::AlignRight
                                                           : Qt::AlignLeft;
    a |= f.lineAlignment == StringAlignmentCenter ? Qt::AlignVCenter
        : f.lineAlignment == StringAlignmentFar   ? Qt::AlignBottom
                                                  : Qt::AlignTop;
    return a;
}

// Strips spaces from the end of each line separately, since any line's blanks could widen the
// measured box. Tabs stay.
QString WithoutTrailingBlanks(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
    }
    return lines.join(QLatin1Char('\n'));
}

// The size given to a side of a text box that has no limit.
constexpr double kUnbounded = 1e6;

} // namespace

// Fills in device coordinates, so the world transform is taken off for the call. The painter's
// clip stays in force.
void Graphics::Clear(const Color& color)
{
    QPainter* p = d_->Ready();
    if (!p)
        return;
    const QTransform world = p->worldTransform();
    const QPainter::CompositionMode mode = p->compositionMode();
    p->setWorldTransform(QTransform());
    // Source mode makes a transparent colour erase what is there instead of blending to no effect.
    p->setCompositionMode(QPainter::CompositionMode_Source);
    p->fillRect(d_->deviceRect, ToQColor(color));
    // Put back by hand: the dirty flags are clear after Ready, so the next Sync would not restore
    // either setting.
    p->setCompositionMode(mode);
    p->setWorldTransform(world);
}

void Graphics::DrawLine(const Pen& pen, const PointF& from, const PointF& to)
{
    GraphicsPath line;
    line.AddLine(from, to);
    DrawPath(pen, line);
}

void Graphics::DrawLines(const Pen& pen, const PointF* points, int count)
{
    GraphicsPath lines;
    lines.AddLines(points, count);
    DrawPath(pen, lines);
}

void Graphics::DrawRectangle(const Pen& pen, const RectF& rect)
{
    GraphicsPath box;
    box.AddRectangle(rect);
    DrawPath(pen, box);
}

void Graphics::FillRectangle(const Brush& brush, const RectF& rect)
{
    if (QPainter* p = d_->Ready())
        p->fillRect(ToQRectF(rect), DeviceBrush(brush, *p));
}

void Graphics::DrawEllipse(const Pen& pen, const RectF& rect)
{
    GraphicsPath ellipse;
    ellipse.AddEllipse(rect);
    DrawPath(pen, ellipse);
}

void Graphics::FillEllipse(const Brush& brush, const RectF& rect)
{
    GraphicsPath ellipse;
    ellipse.AddEllipse(rect);
    FillPath(brush, ellipse);
}

void Graphics::DrawPath(const Pen& pen, const GraphicsPath& path)
{
    // A single point has no segment to stroke.
    if (path.GetPointCount() < 2)
        return;
    QPainter* p = d_->Ready();
    if (!p)
        return;
    // Only what can reach the clip is stroked: a long stroke crossing a small repaint costs
    // the part of it near that repaint.
    const QRectF area = d_->s.clip.Bounds().intersected(d_->deviceRect);
    // The transform goes in without the bottom-up flip, because the area is in picture coordinates
    // too.
    const QPainterPath near = PenStroker::NearArea(path.ToQPainterPath(), pen, d_->DeviceTransform(), area);
    if (!near.isEmpty())
        StrokePath(*p, near, pen);
}

void Graphics::FillPath(const Brush& brush, const GraphicsPath& path)
{
    // Fewer than three points enclose no area.
    if (path.GetPointCount() < 3)
        return;
    if (QPainter* p = d_->Ready())
        p->fillPath(path.ToQPainterPath(), DeviceBrush(brush, *p));
}

void Graphics::FillRegion(const Brush& brush, const Region& region)
{
    if (QPainter* p = d_->Ready())
        p->fillPath(region.ToQPainterPath(), DeviceBrush(brush, *p));
}

namespace {

// The first pixel whose centre lies beyond a device coordinate: an aliased fill covers the
// pixels whose centres lie inside its left and top edges and on or inside its right and bottom.
int FirstPixel(double at)
{
    // A coordinate of 2.4 gives 2, as that pixel's centre at 2.5 lies beyond it; 2.5 itself gives
    // 3.
    return int(std::floor(at - 0.5)) + 1;
}

// Both ends use FirstPixel, so rectangles that share an edge neither overlap nor leave a gap. From
// 0.5 to 3.5 the pixels are 1, 2 and 3.
QRect PixelsCovered(const QRectF& area)
{
    const int left = FirstPixel(area.left()), top = FirstPixel(area.top());
    return QRect(left, top, FirstPixel(area.right()) - left, FirstPixel(area.bottom()) - top);
}

// Both formats hold four 8-bit channels that can be averaged one by one. Colours not multiplied by
// alpha are left out, since averaging them would let the colour of transparent pixels show.
bool Is32Bit(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
}

// Where device pixels sample the picture along one axis: for each, the picture pixel at or
// before its centre, always one with a next pixel, and the weight (of 256) of that next one.
// Without filtering the weight is 0, or 256 for the last picture pixel.
struct Samples {
    std::vector<int> first;
    std::vector<int> weight;
};

// Needs size to be at least 2, or first would become negative. Stretching 4 pixels to 8 from
// position 0 has scale 0.5: device pixel 1 samples at 0.75, so u is 0.25, first 0 and weight 64.
// Device pixel 7 clamps to u = 3, which becomes first 2 with weight 256.
Samples Sampled(int from, int count, double start, double scale, int size, bool filtered)
{
    Samples samples{
        std::vector<int>(static_cast<size_t>(count)), std::vector<int>(static_cast<size_t>(count))};
    for (size_t i = 0; i < size_t(count); ++i) {
        const double at = (from + double(i) + 0.5 - start) * scale;
        const double u = filtered ? std::clamp(at - 0.5, 0.0, double(size - 1))
                                  : double(std::clamp(int(std::floor(at)), 0, size - 1));
        // Stopping at size - 2 keeps the pair inside the row, because the row functions load two
        // pixels at once.
        const int first = std::min(int(u), size - 2);
        samples.first[i] = first;
        samples.weight[i] = int(std::lround((u - first) * 256));
    }
    return samples;
}

// One row of device pixels, each mixed from the pixel pairs at its column's first pixel in the
// rows above and below: first the rows by the row's weights, then the pair by the column's
// (four 16-bit lanes of the first pixel's weight, then four of the next one's).
using StretchRowFunction = void (*)(const uint32_t* above, const uint32_t* below, int weight,
    const int* first, const int16_t* weights, int count, uint32_t* out);

// Channels are widened to 16 bits to be weighted. The weights of a pair add up to 256, so the
// largest sum is 255 * 256 + 128 = 65408, which still fits an unsigned lane. Values 100 and 200
// with weight 64 give (100 * 192 + 200 * 64 + 128) >> 8 = 125, and two equal values give that same
// value.
void StretchRowSse2(const uint32_t* above, const uint32_t* below, int weight, const int* first,
    const int16_t* weights, int count, uint32_t* out)
{
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
    const __m128i keepRow = _mm_set1_epi16(short(256 - weight)), takeRow = _mm_set1_epi16(short(weight));
    for (int i = 0; i < count; ++i) {
        const __m128i a
            = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(above + first[i])), zero);
        const __m128i b
            = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(below + first[i])), zero);
        const __m128i rows = _mm_srli_epi16(
            _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, keepRow), _mm_mullo_epi16(b, takeRow)), half), 8);
        __m128i mixed
            = _mm_mullo_epi16(rows, _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 8 * i)));
        // The shift by 8 bytes lays the next pixel's products over the first pixel's, so one
        // addition sums the pair.
        mixed = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(mixed, _mm_srli_si128(mixed, 8)), half), 8);
        out[i] = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(mixed, mixed)));
    }
}

// The pixel pairs at two columns of a row, in the two halves.
__attribute__((target("avx2"))) __m256i PairsAt(const uint32_t* row, int left, int right)
{
    return _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + left))),
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + right)), 1);
}

// The same, two device pixels at a time.
__attribute__((target("avx2"))) void StretchRowAvx2(const uint32_t* above, const uint32_t* below, int weight,
    const int* first, const int16_t* weights, int count, uint32_t* out)
{
    const __m256i zero = _mm256_setzero_si256(), half = _mm256_set1_epi16(128);
    const __m256i keepRow = _mm256_set1_epi16(short(256 - weight)),
                  takeRow = _mm256_set1_epi16(short(weight));
    int i = 0;
    for (; i + 1 < count; i += 2) {
        const __m256i a = _mm256_unpacklo_epi8(PairsAt(above, first[i], first[i + 1]), zero);
        const __m256i b = _mm256_unpacklo_epi8(PairsAt(below, first[i], first[i + 1]), zero);
        const __m256i rows = _mm256_srli_epi16(
            _mm256_add_epi16(
                _mm256_add_epi16(_mm256_mullo_epi16(a, keepRow), _mm256_mullo_epi16(b, takeRow)), half),
            8);
        __m256i mixed
            = _mm256_mullo_epi16(rows, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + 8 * i)));
        mixed = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_add_epi16(mixed, _mm256_srli_si256(mixed, 8)), half), 8);
        mixed = _mm256_packus_epi16(mixed, mixed);
        // Unpacking, byte shifts and packing work within each 128-bit half, so the two results end
        // up in elements 0 and 4.
        out[i] = uint32_t(_mm256_extract_epi32(mixed, 0));
        out[i + 1] = uint32_t(_mm256_extract_epi32(mixed, 4));
    }
    // Takes the last pixel of an odd count; with an even count it has nothing to do.
    StretchRowSse2(above, below, weight, first + i, weights + 8 * i, count - i, out + i);
}

} // namespace

// A camera frame is stretched into its place at every frame, where the painter's filtered
// scaling takes several times as long. The painter's sampling, with rounding, so a plain
// colour stays exactly that colour. Only upright, unflipped draws that replace the pixels
// beneath qualify, so no blending is left out.
bool Graphics::Data::StretchPicture(const QImage& picture, const QRectF& source, const QRectF& dest)
{
    // There is a target only for a context over a picture. Bottom-up pictures are refused because
    // rows are addressed directly below, without the flip.
    if (target.isNull() || !deviceFlip.isIdentity() || !Is32Bit(target.format())
        || !Is32Bit(picture.format()))
        return false;
    // RGB32 is opaque and replaces what is beneath in either mode; the other format does so only
    // under source-copy.
    if (picture.format() != QImage::Format_RGB32 && s.compositing != CompositingModeSourceCopy)
        return false;
    const QTransform t = DeviceTransform();
    if (t.type() > QTransform::TxScale || t.m11() <= 0 || t.m22() <= 0)
        return false;
    if (!s.clip.infinite && !s.clip.isRect)
        return false;
    const QRect from = source.toRect();
    // The source must lie on whole pixels inside the picture, and Sampled needs two pixels in each
    // direction.
    if (QRectF(from) != source || from.width() < 2 || from.height() < 2 || !picture.rect().contains(from))
        return false;
    const QRectF to = t.mapRect(dest);
    QRect shown = PixelsCovered(to).intersected(target.rect());
    if (!s.clip.infinite)
        shown = shown.intersected(PixelsCovered(s.clip.rect));
    // Nothing visible counts as drawn, so the caller does not try the painter. Leaving here also
    // keeps a destination of zero size away from the divisions below.
    if (shown.isEmpty())
        return true;

    const bool filtered = s.interpolation != InterpolationModeNearestNeighbor;
    // Positions are measured from the unclipped edge of the destination, so a partial repaint
    // samples the same picture points as a full one.
    const Samples columns
        = Sampled(shown.left(), shown.width(), to.left(), from.width() / to.width(), from.width(), filtered);
    const Samples rows = Sampled(
        shown.top(), shown.height(), to.top(), from.height() / to.height(), from.height(), filtered);
    // Laid out as the row functions load them, eight lanes per column, and shared by all rows.
    std::vector<int16_t> weights(8 * static_cast<size_t>(shown.width()));
    for (size_t i = 0; i < columns.weight.size(); ++i) {
        std::fill_n(weights.begin() + ptrdiff_t(8 * i), 4, int16_t(256 - columns.weight[i]));
        std::fill_n(weights.begin() + ptrdiff_t(8 * i + 4), 4, int16_t(columns.weight[i]));
    }
    const StretchRowFunction stretchRow = HasAvx2() ? StretchRowAvx2 : StretchRowSse2;
    const auto stretch = [&](int firstRow, int endRow) {
        for (int r = firstRow; r < endRow; ++r) {
            const auto* above
                = reinterpret_cast<const uint32_t*>(picture.constScanLine(from.top() + rows.first[size_t(r)]))
                + from.left();
            const auto* below = reinterpret_cast<const uint32_t*>(
                                    picture.constScanLine(from.top() + rows.first[size_t(r)] + 1))
                + from.left();
            // scanLine could detach the image and send the writes to a copy; constScanLine leaves
            // the rows where they are and can be called from both threads.
            auto* out = reinterpret_cast<uint32_t*>(const_cast<uchar*>(target.constScanLine(shown.top() + r)))
                + shown.left();
            stretchRow(above, below, rows.weight[size_t(r)], columns.first.data(), weights.data(),
                shown.width(), out);
        }
    };
    // A frame-sized picture is stretched in two bands at once, the lower one on a thread of its own.
    const int count = shown.height();
    // 640 by 400 is 256000 pixels and stays on one thread; 640 by 480 is 307200, above the limit
    // of 262144, and is split. The bands write separate rows and only read what they share, so
    // they need no lock.
    if (qint64(shown.width()) * count < (1 << 18) || count < 64) {
        stretch(0, count);
        return true;
    }
    std::thread lower([&] { stretch(count / 2, count); });
    stretch(0, count / 2);
    // The thread uses this call's local variables by reference, so it must finish before the
    // return.
    lower.join();
    return true;
}

void Graphics::DrawImage(const Image* image, const RectF& dest)
{
    if (!image)
        return;
    DrawImage(image, dest, 0, 0, float(image->GetWidth()), float(image->GetHeight()), UnitPixel);
}

void Graphics::DrawImage(const Image* image, float x, float y)
{
    if (!image || image->GetLastStatus() != Ok)
        return;
    // A picture 300 pixels wide at 300 dpi is drawn 300 * 96 / 300 = 96 units wide in a 96 dpi
    // context.
    const float width = image->GetWidth() * d_->dpiX / image->GetHorizontalResolution();
    const float height = image->GetHeight() * d_->dpiY / image->GetVerticalResolution();
    DrawImage(image, RectF(x, y, width, height));
}

void Graphics::DrawImage(const Image* image, float x, float y, float srcX, float srcY, float srcWidth,
    float srcHeight, Unit srcUnit)
{
    DrawImage(image, RectF(x, y, srcWidth, srcHeight), srcX, srcY, srcWidth, srcHeight, srcUnit);
}

// The result of AlphaFactorOnly picks the route: below zero the full colour matrix is applied,
// zero draws nothing, and other values become the painter's opacity.
void Graphics::DrawImage(const Image* image, const RectF& dest, float srcX, float srcY, float srcWidth,
    float srcHeight, Unit, const ImageAttributes* attributes)
{
    if (!image || image->GetLastStatus() != Ok || image->GetWidth() == 0)
        return;
    QPainter* p = d_->Ready();
    if (!p)
        return;
    const float alpha = attributes ? attributes->AlphaFactorOnly() : 1.0f;
    const QRectF target = ToQRectF(dest);
    if (alpha < 0) {
        // The matrix runs over the source part alone, not the whole picture.
        const QImage part = image->ToQImage().copy(QRectF(srcX, srcY, srcWidth, srcHeight).toAlignedRect());
        p->drawImage(target, WithColorMatrix(part, attributes->GetColorMatrix()));
        return;
    }
    if (alpha == 0)
        return;
    const QImage& memory = image->MemoryImage();
    const QRectF source(srcX, srcY, srcWidth, srcHeight);
    p->setOpacity(alpha);
    if (image->IsBottomUp()) {
        // Only the rows drawn are turned upright, so sampling matches a top-down picture.
        const QRect rows = source.toAlignedRect().intersected(QRect(0, 0, memory.width(), memory.height()));
        // Upright row y lies at height - 1 - y in memory. For rows 10 to 29 of 100, the copy
        // starts at 100 - 29 - 1 = 70 and is then mirrored. The source rectangle moves by the same
        // offset to fit the smaller picture.
        const QImage upright
            = memory.copy(rows.x(), memory.height() - rows.bottom() - 1, rows.width(), rows.height())
                  .mirrored(false, true);
        p->drawImage(target, upright, source.translated(-rows.x(), -rows.y()));
    } else if (alpha != 1.0f || !d_->StretchPicture(memory, source, target)) {
        // Reached when alpha is not 1, since StretchPicture applies no opacity, or when
        // StretchPicture declined and drew nothing.
        p->drawImage(target, memory, source);
    }
    // Sync does not manage opacity, so a value left here would fade later draws.
    p->setOpacity(1.0);
}

void Graphics::DrawString(const QString& text, const Font& font, const RectF& layout,
    const StringFormat* format, const Brush& brush)
{
    QPainter* p = d_->Ready();
    if (!p || text.isEmpty())
        return;
    const StringFormat f = format ? *format : StringFormat::GenericDefault();
    const float pixels = font.PixelSize(d_->dpiY);
    // A sixth of the em on both sides unless the format is typographic: 12 points at 96 dpi is 16
    // pixels, so the margin is about 2.7.
    const double margin = f.typographic ? 0.0 : pixels / 6.0;
    const bool bounded = layout.Width > 0 || layout.Height > 0;
    QRectF box = bounded ? ToQRectF(layout) : QRectF(layout.X, layout.Y, kUnbounded, kUnbounded);
    if (layout.Width <= 0)
        box.setWidth(kUnbounded);
    if (layout.Height <= 0)
        box.setHeight(kUnbounded);
    box.adjust(margin, 0, -margin, 0);
    int flags = int(ToQtAlignment(f));
    // Wrapping needs a real width; a box widened to kUnbounded keeps its lines whole.
    if (layout.Width > 0 && !(f.flags & StringFormatFlagsNoWrap))
        flags |= Qt::TextWordWrap;
    p->setFont(font.ToQFont(d_->dpiY, d_->deviceDpi));
    // Qt draws text with the pen, so the brush is passed as the pen's own brush.
    p->setPen(QPen(brush.ToQBrush(), 0));
    p->drawText(box, flags, text);
}

void Graphics::DrawString(const QString& text, const Font& font, const PointF& origin,
    const StringFormat* format, const Brush& brush)
{
    // A layout of zero size means no limit in either direction and no wrapping.
    DrawString(text, font, RectF(origin.X, origin.Y, 0, 0), format, brush);
}

RectF Graphics::MeasureString(
    const QString& text, const Font& font, const RectF& layout, const StringFormat* format) const
{
    const StringFormat f = format ? *format : StringFormat::GenericDefault();
    const float pixels = font.PixelSize(d_->dpiY);
    const double margin = f.typographic ? 0.0 : pixels / 6.0;
    const QString measured
        = (f.flags & StringFormatFlagsMeasureTrailingSpaces) ? text : WithoutTrailingBlanks(text);
    const QPaintDevice* device = d_->painter.isActive() ? d_->painter.device() : nullptr;
    const QFontMetricsF metrics(font.ToQFont(d_->dpiY, d_->deviceDpi), device);
    int flags = Qt::AlignLeft | Qt::AlignTop;
    // The margins come off before wrapping, as in DrawString, so that lines break at the same
    // width: a layout of 100 with margins of 2.7 leaves 94.6.
    const double width = layout.Width > 0 ? std::max(0.0, layout.Width - 2 * margin) : kUnbounded;
    if (layout.Width > 0 && !(f.flags & StringFormatFlagsNoWrap))
        flags |= Qt::TextWordWrap;
    const QRectF used = metrics.boundingRect(QRectF(0, 0, width, kUnbounded), flags, measured);
    double w = (measured.isEmpty() ? 0.0 : used.width()) + 2 * margin;
    // Text made of blanks alone may have been stripped to nothing, yet it still takes one line's
    // height; empty text takes none.
    double h = text.isEmpty() ? 0.0 : std::max(used.height(), metrics.height());
    // The box is cut to the layout, so text that overflows it reports the layout's own size.
    if (layout.Width > 0)
        w = std::min(w, double(layout.Width));
    if (layout.Height > 0)
        h = std::min(h, double(layout.Height));
    return RectF(layout.X, layout.Y, float(w), float(h));
}

} // namespace paint
