#pragma once
// Draws the pictures of a skin list: panel backgrounds, button state variants derived from
// one design, region bitmaps (magenta outside the shape) and glyph pictures.

#include "assets/skin/SkinList.h"

#include <QImage>
#include <QString>

class SkinPainter {
public:
    // glyphFolder holds the SVG glyphs the items name.
    explicit SkinPainter(QString glyphFolder);

    QImage Background(const SkinItem& item) const;
    QImage ButtonState(const SkinItem& item, const QString& state) const;
    QImage Region(const SkinItem& item) const;
    QImage Picture(const SkinItem& item) const;

    // Writes every file of the item into folder; false with the reason in error.
    bool Write(const SkinItem& item, const QString& folder, QString* error) const;

private:
    bool DrawGlyph(QImage& target, const QString& glyph, const QRectF& box, QColor colour) const;

    QString glyphFolder_;
};
