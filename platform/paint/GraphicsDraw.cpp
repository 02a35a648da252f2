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
#include <libyuv/scale.h>
#include <libyuv/scale_argb.h>
#include <thread>

namespace paint {

namespace {

// Hatches keep to the device's pixel grid whatever the world transform.
QBrush DeviceBrush(const Brush& brush, const QPainter& painter)
{
    QBrush q = brush.ToQBrush();
    if (brush.GetType() == BrushTypeHatchFill)
        q.setTransform(painter.worldTransform().inverted());
    return q;
}

void StrokePath(QPainter& painter, const QPainterPath& path, const Pen& pen)
{
    if (PenStroker::DrawsNatively(pen)) {
        painter.strokePath(path, PenStroker::NativePen(pen));
        return;
    }
    const QBrush ink = pen.GetBrush() ? pen.GetBrush()->ToQBrush() : QBrush(ToQColor(pen.GetColor()));
    painter.fillPath(PenStroker::Outline(path, pen), ink);
}

uint8_t Channel(double v)
{
    return uint8_t(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5);
}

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

QString WithoutTrailingBlanks(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
    }
    return lines.join(QLatin1Char('\n'));
}

constexpr double kUnbounded = 1e6;

} // namespace

void Graphics::Clear(const Color& color)
{
    QPainter* p = d_->Ready();
    if (!p)
        return;
    const QTransform world = p->worldTransform();
    const QPainter::CompositionMode mode = p->compositionMode();
    p->setWorldTransform(QTransform());
    p->setCompositionMode(QPainter::CompositionMode_Source);
    p->fillRect(d_->deviceRect, ToQColor(color));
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
    if (path.GetPointCount() < 2)
        return;
    QPainter* p = d_->Ready();
    if (!p)
        return;
    // Only what can reach the clip is stroked: a long stroke crossing a small repaint costs
    // the part of it near that repaint.
    const QRectF area = d_->s.clip.Bounds().intersected(d_->deviceRect);
    const QPainterPath near = PenStroker::NearArea(path.ToQPainterPath(), pen, d_->DeviceTransform(), area);
    if (!near.isEmpty())
        StrokePath(*p, near, pen);
}

void Graphics::FillPath(const Brush& brush, const GraphicsPath& path)
{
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
    return int(std::floor(at - 0.5)) + 1;
}

QRect PixelsCovered(const QRectF& area)
{
    const int left = FirstPixel(area.left()), top = FirstPixel(area.top());
    return QRect(left, top, FirstPixel(area.right()) - left, FirstPixel(area.bottom()) - top);
}

bool Is32Bit(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
}

} // namespace

// A camera frame is stretched into its place at every frame: the painter's filtered scaling
// takes several times as long as libyuv's bilinear stretch. Only upright, unflipped draws that
// replace the pixels beneath qualify, so no blending is left out.
bool Graphics::Data::StretchPicture(const QImage& picture, const QRectF& source, const QRectF& dest)
{
    if (target.isNull() || !deviceFlip.isIdentity() || !Is32Bit(target.format()) || !Is32Bit(picture.format()))
        return false;
    if (picture.format() != QImage::Format_RGB32 && s.compositing != CompositingModeSourceCopy)
        return false;
    const QTransform t = DeviceTransform();
    if (t.type() > QTransform::TxScale || t.m11() <= 0 || t.m22() <= 0)
        return false;
    if (!s.clip.infinite && !s.clip.isRect)
        return false;
    const QRect from = source.toRect();
    if (QRectF(from) != source || from.isEmpty() || !picture.rect().contains(from))
        return false;
    const QRect to = PixelsCovered(t.mapRect(dest));
    if (to.isEmpty() || to.width() > 32768 || to.height() > 32768)
        return false;
    QRect shown = to.intersected(target.rect());
    if (!s.clip.infinite)
        shown = shown.intersected(PixelsCovered(s.clip.rect));
    if (shown.isEmpty())
        return true;
    const int stride = int(target.bytesPerLine());
    // libyuv takes the whole stretched rectangle's corner and the part of it to write.
    const auto corner = reinterpret_cast<uint8_t*>(reinterpret_cast<intptr_t>(target.constBits())
        + intptr_t(to.top()) * stride + intptr_t(to.left()) * 4);
    const uint8_t* first = picture.constBits() + ptrdiff_t(from.top()) * picture.bytesPerLine()
        + ptrdiff_t(from.left()) * 4;
    const libyuv::FilterMode filter
        = s.interpolation == InterpolationModeNearestNeighbor ? libyuv::kFilterNone : libyuv::kFilterBilinear;
    const auto stretch = [&](const QRect& band) {
        return libyuv::ARGBScaleClip(first, int(picture.bytesPerLine()), from.width(), from.height(), corner,
                   stride, to.width(), to.height(), band.left() - to.left(), band.top() - to.top(),
                   band.width(), band.height(), filter)
            == 0;
    };
    // A frame-sized picture is stretched in two bands at once, the lower one on a thread of its own.
    if (qint64(shown.width()) * shown.height() < (1 << 18) || shown.height() < 64)
        return stretch(shown);
    const int half = shown.height() / 2;
    const QRect upper(shown.left(), shown.top(), shown.width(), half);
    const QRect lower(shown.left(), shown.top() + half, shown.width(), shown.height() - half);
    bool lowerDone = false;
    std::thread other([&] { lowerDone = stretch(lower); });
    const bool upperDone = stretch(upper);
    other.join();
    return upperDone && lowerDone;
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
    const float width = image->GetWidth() * d_->dpiX / image->GetHorizontalResolution();
    const float height = image->GetHeight() * d_->dpiY / image->GetVerticalResolution();
    DrawImage(image, RectF(x, y, width, height));
}

void Graphics::DrawImage(const Image* image, float x, float y, float srcX, float srcY, float srcWidth,
    float srcHeight, Unit srcUnit)
{
    DrawImage(image, RectF(x, y, srcWidth, srcHeight), srcX, srcY, srcWidth, srcHeight, srcUnit);
}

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
        const QImage upright
            = memory.copy(rows.x(), memory.height() - rows.bottom() - 1, rows.width(), rows.height())
                  .mirrored(false, true);
        p->drawImage(target, upright, source.translated(-rows.x(), -rows.y()));
    } else if (alpha != 1.0f || !d_->StretchPicture(memory, source, target)) {
        p->drawImage(target, memory, source);
    }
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
    const double margin = f.typographic ? 0.0 : pixels / 6.0;
    const bool bounded = layout.Width > 0 || layout.Height > 0;
    QRectF box = bounded ? ToQRectF(layout) : QRectF(layout.X, layout.Y, kUnbounded, kUnbounded);
    if (layout.Width <= 0)
        box.setWidth(kUnbounded);
    if (layout.Height <= 0)
        box.setHeight(kUnbounded);
    box.adjust(margin, 0, -margin, 0);
    int flags = int(ToQtAlignment(f));
    if (layout.Width > 0 && !(f.flags & StringFormatFlagsNoWrap))
        flags |= Qt::TextWordWrap;
    p->setFont(font.ToQFont(d_->dpiY, d_->deviceDpi));
    p->setPen(QPen(brush.ToQBrush(), 0));
    p->drawText(box, flags, text);
}

void Graphics::DrawString(const QString& text, const Font& font, const PointF& origin,
    const StringFormat* format, const Brush& brush)
{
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
    const double width = layout.Width > 0 ? std::max(0.0, layout.Width - 2 * margin) : kUnbounded;
    if (layout.Width > 0 && !(f.flags & StringFormatFlagsNoWrap))
        flags |= Qt::TextWordWrap;
    const QRectF used = metrics.boundingRect(QRectF(0, 0, width, kUnbounded), flags, measured);
    double w = (measured.isEmpty() ? 0.0 : used.width()) + 2 * margin;
    double h = text.isEmpty() ? 0.0 : std::max(used.height(), metrics.height());
    if (layout.Width > 0)
        w = std::min(w, double(layout.Width));
    if (layout.Height > 0)
        h = std::min(h, double(layout.Height));
    return RectF(layout.X, layout.Y, float(w), float(h));
}

} // namespace paint
