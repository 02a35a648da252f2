/*
 * Builds QRegions from outlines, by flattening a path to a polygon, and from pictures, by
 * collecting the horizontal runs of kept pixels in each row. The opaque-pixel case is turned into
 * the colour-key case through a two-coloured copy, so the runs are collected in one place.
 */
#include "platform/ui/WindowRegion.h"

#include <QImage>
#include <QPainterPath>
#include <QPolygon>
#include <vector>

QRegion RoundRectRegion(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
{
    QPainterPath path;
    // Qt takes radii where the caller gives full ellipse sizes: a width of 20 becomes a radius of
    // 10.
    path.addRoundedRect(
        QRectF(left, top, right - left, bottom - top), ellipseWidth / 2.0, ellipseHeight / 2.0);
    return QRegion(path.toFillPolygon().toPolygon());
}

QRegion RegionFromPath(const QPainterPath& path)
{
    // Without the path's rule QRegion would fill odd-even.
    return QRegion(path.toFillPolygon().toPolygon(), path.fillRule());
}

QRegion RegionFromKeyedImage(const QImage& picture, unsigned keyRgb)
{
    if (picture.isNull())
        return {};
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
    // Runs come out in band order (top to bottom, left to right), so they can be set at once.
    std::vector<QRect> runs;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        int x = 0;
        // A row of key, key, A, B, key gives one run at x 2, width 2; the trailing key pixel
        // leaves x at runStart and adds nothing.
        while (x < pixels.width()) {
            while (x < pixels.width() && (row[x] & 0xFFFFFF) == keyRgb)
                ++x;
            const int runStart = x;
            while (x < pixels.width() && (row[x] & 0xFFFFFF) != keyRgb)
                ++x;
            if (x > runStart)
                runs.emplace_back(runStart, y, x - runStart, 1);
        }
    }
    QRegion region;
    region.setRects(runs.data(), int(runs.size()));
    return region;
}

QRegion RegionFromOpaquePixels(const QImage& picture)
{
    if (picture.isNull())
        return {};
    // Opaque pixels become white, all others the key colour.
    QImage keyed(picture.size(), QImage::Format_RGB32);
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            to[x] = qAlpha(from[x]) == 255 ? qRgb(255, 255, 255) : qRgb(255, 0, 255);
    }
    // Relies on the default key 0xFF00FF being the qRgb(255, 0, 255) written above.
    return RegionFromKeyedImage(keyed);
}
