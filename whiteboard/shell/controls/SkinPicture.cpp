/*
 * Reads skin pictures from disk and turns white into transparency after blending the picture over
 * a background colour.
 */
#include "whiteboard/shell/controls/SkinPicture.h"

#include "platform/settings/WindowsPath.h"

#include <QPainter>

QImage LoadSkinPicture(const QString& path)
{
    return QImage(QString::fromStdString(nativePath(path.toStdU16String()).string()));
}

QImage WhiteMaskedPicture(const QImage& picture, QRgb under)
{
    if (picture.isNull())
        return picture;
    QImage opaque(picture.size(), QImage::Format_ARGB32);
    opaque.fill(under);
    {
        // The block ends the painter before the pixels are written directly.
        QPainter painter(&opaque);
        painter.drawImage(0, 0, picture);
    }
    // Alpha is ignored and only exact white matches: 0xFFFFFFFF becomes 0, 0xFFFEFFFF stays.
    for (int y = 0; y < opaque.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(opaque.scanLine(y));
        for (int x = 0; x < opaque.width(); ++x)
            if ((line[x] & 0xFFFFFF) == 0xFFFFFF)
                line[x] = 0;
    }
    return opaque;
}
