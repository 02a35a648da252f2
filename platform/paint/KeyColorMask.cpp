/*
 * Scans the upright picture row by row and builds a region from one-pixel-high runs of non-key
 * colour.
 */
#include "platform/paint/KeyColorMask.h"

#include "platform/paint/Image.h"

#include <QImage>
#include <QRegion>
#include <vector>

namespace paint {

QRegion KeyColorMask::Compute(const Image& image, COLORREF key)
{
    if (image.GetLastStatus() != Ok || image.GetWidth() == 0)
        return QRegion();
    const QImage picture = image.ToQImage().convertToFormat(QImage::Format_RGB32);
    // COLORREF keeps red in its low byte and QRgb keeps blue there, so the key is rebuilt; the
    // mask drops alpha.
    const QRgb keyRgb = qRgb(GetRValue(key), GetGValue(key), GetBValue(key)) & 0xFFFFFF;
    std::vector<QRect> runs;
    for (int y = 0; y < picture.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        int x = 0;
        while (x < picture.width()) {
            while (x < picture.width() && (row[x] & 0xFFFFFF) == keyRgb)
                ++x;
            const int start = x;
            while (x < picture.width() && (row[x] & 0xFFFFFF) != keyRgb)
                ++x;
            // Key pixels at the end of a row leave x at start, which must not add an empty
            // rectangle.
            if (x > start)
                runs.emplace_back(start, y, x - start, 1);
        }
    }
    QRegion region;
    // setRects needs sorted rectangles that do not overlap, which the scan order provides.
    region.setRects(runs.data(), int(runs.size()));
    return region;
}

} // namespace paint
