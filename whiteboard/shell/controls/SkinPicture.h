#pragma once
// Loads a skin picture by the path the panels build, install folder + "\ToolBarDialogImage\...":
// backslashes are folder separators here too. A file that cannot be read gives a null
// picture (0 by 0).

#include <QImage>
#include <QString>

QImage LoadSkinPicture(const QString& path);
// The picture made opaque over the colour (0xAARRGGBB), then its white pixels left out, as an
// image list added with white as its mask colour draws it.
QImage WhiteMaskedPicture(const QImage& picture, QRgb under);
