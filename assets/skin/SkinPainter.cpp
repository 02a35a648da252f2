/*
 * Paints skin items into images with QPainter and saves them as files. Write is the way in for a
 * whole item: it checks that the named SVG files exist, picks the drawing method by kind and saves
 * the result, once per state for a button. The drawing methods return images and touch no output
 * file, so they can also be called alone. Glyphs go through DrawGlyph, which recolours them, while
 * a button's artwork is rendered directly and keeps its colours.
 */
#include "assets/skin/SkinPainter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

namespace {

// Stands in wherever an item gives no valid colour.
const QColor kPanel(0x2F, 0x3B, 0x4C);
const QColor kAccent(0x3D, 0x8F, 0xD8);
const QColor kGlyph(0xE6, 0xEA, 0xEF);
constexpr qreal kCornerRadius = 7.5; // the panels' 15 by 15 corner ellipse

// The half-pixel inset puts a one-pixel outline fully inside the image, since a pen is centred on
// its path. A 90x34 box runs from (0.5, 0.5) to (89.5, 33.5).
QPainterPath roundedBox(const QSizeF& size, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), size).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    return path;
}

// A new QImage has undefined pixels, so the fill is needed before anything is painted over it.
QImage transparentImage(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// How a state of the one button design looks: its fill and its glyph colour.
struct StateLook {
    QColor fill;
    QColor glyph;
};

// Only Select is compared without regard to case, so "SELECT" gets the accent look too. Names not
// tested here, such as "Normal", "Nomal", "Up" or "Open", fall through to the base fill with the
// light glyph.
StateLook lookOf(const QString& state, QColor base)
{
    if (state.compare(QStringLiteral("Select"), Qt::CaseInsensitive) == 0)
        return {kAccent, Qt::white};
    if (state == "Focus")
        return {kAccent.darker(130), Qt::white};
    if (state == "Down")
        return {kAccent.darker(170), Qt::white};
    if (state == "Over")
        return {base.lighter(150), Qt::white};
    if (state == "Disable")
        return {base, QColor(0x80, 0x86, 0x8E)};
    return {base, kGlyph};
}

} // namespace

SkinPainter::SkinPainter(QString glyphFolder)
    : glyphFolder_(std::move(glyphFolder))
{
}

QImage SkinPainter::Background(const SkinItem& item) const
{
    const QColor base = item.colour.isValid() ? item.colour : kPanel;
    QImage image = transparentImage(item.size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The shade runs down the full height, from a lighter top to a darker bottom, so pixels of
    // different rows differ even without a glyph.
    QLinearGradient shade(0, 0, 0, item.size.height());
    shade.setColorAt(0, base.lighter(125));
    shade.setColorAt(1, base.darker(115));
    painter.setPen(QPen(base.lighter(170), 1));
    painter.setBrush(shade);
    painter.drawPath(roundedBox(item.size, kCornerRadius));
    // DrawGlyph opens its own painter on this image, and an image takes only one active painter at
    // a time, so this one has to end first.
    painter.end();
    // A background's artwork covers the whole picture, placed by the glyph's own view box.
    if (!item.glyph.isEmpty())
        DrawGlyph(image, item.glyph, QRectF(QPointF(0, 0), item.size), kAccent);
    return image;
}

QImage SkinPainter::ButtonState(const SkinItem& item, const QString& state) const
{
    const QColor base = item.colour.isValid() ? item.colour : kPanel;
    const StateLook look = lookOf(state, base);
    QImage image = transparentImage(item.size);
    {
        // The inner scope ends this painter before the glyph and the artwork open theirs on the
        // same image.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(look.fill);
        painter.drawPath(roundedBox(item.size, qMin(item.size.height(), item.size.width()) / 5.0));
    }
    if (!item.glyph.isEmpty()) {
        // The glyph gets a centred square of 70% of the shorter side. For 90x34 the side is 23.8
        // and the square starts at (33.1, 5.1).
        const qreal side = qMin(item.size.width(), item.size.height()) * 0.7;
        const QRectF box((item.size.width() - side) / 2, (item.size.height() - side) / 2, side, side);
        DrawGlyph(image, item.glyph, box, look.glyph);
    }
    if (!item.artwork.isEmpty()) {
        // Drawn after the glyph and therefore on top of it, scaled without distortion inside a
        // margin of 8 pixels. A 64x64 button leaves a 48x48 box.
        QSvgRenderer renderer(QDir(glyphFolder_).filePath(item.artwork + ".svg"));
        renderer.setAspectRatioMode(Qt::KeepAspectRatio);
        QPainter painter(&image);
        renderer.render(&painter, QRectF(QPointF(0, 0), item.size).adjusted(8, 8, -8, -8));
    }
    return image;
}

QImage SkinPainter::Region(const SkinItem& item) const
{
    // This format has no alpha, and antialiasing stays off, so each pixel is either pure magenta
    // or pure white with no blended edge between them.
    QImage image(item.size, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 255));
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    if (item.shape == "ellipse")
        painter.drawEllipse(QRect(QPoint(0, 0), item.size));
    else
        painter.drawPath(roundedBox(item.size, kCornerRadius));
    return image;
}

QImage SkinPainter::Picture(const SkinItem& item) const
{
    QImage image = transparentImage(item.size);
    DrawGlyph(
        image, item.glyph, QRectF(QPointF(0, 0), item.size), item.colour.isValid() ? item.colour : kGlyph);
    return image;
}

bool SkinPainter::DrawGlyph(QImage& target, const QString& glyph, const QRectF& box, QColor colour) const
{
    QSvgRenderer renderer(QDir(glyphFolder_).filePath(glyph + ".svg"));
    if (!renderer.isValid())
        return false;
    // The glyph is drawn as a mask and then filled, so one SVG serves every state colour.
    QImage mask = transparentImage(target.size());
    QPainter maskPainter(&mask);
    renderer.render(&maskPainter, box);
    // SourceIn keeps the mask's alpha and replaces its colour. Soft edges survive, but the colours
    // within the SVG are lost.
    maskPainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    maskPainter.fillRect(mask.rect(), colour);
    maskPainter.end();
    QPainter painter(&target);
    painter.drawImage(0, 0, mask);
    return true;
}

bool SkinPainter::Write(const SkinItem& item, const QString& folder, QString* error) const
{
    // The image format follows from the file's suffix, so the names of backgrounds, regions and
    // pictures must carry one. Buttons get ".png" added below.
    const auto save = [&](const QImage& image, const QString& file) {
        // A name may lead into a sub-folder of the panel's ("Default_Thumbnail/Audio.png").
        const QString path = QDir(folder).filePath(file);
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (image.save(path))
            return true;
        if (error)
            *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    };
    // Both SVG checks come before any drawing, so an item with a missing file writes nothing. An
    // empty glyph or artwork simply means there is none.
    if (!item.glyph.isEmpty() && !QFile::exists(QDir(glyphFolder_).filePath(item.glyph + ".svg"))) {
        if (error)
            *error = QStringLiteral("no glyph %1.svg").arg(item.glyph);
        return false;
    }
    if (!item.artwork.isEmpty() && !QFile::exists(QDir(glyphFolder_).filePath(item.artwork + ".svg"))) {
        if (error)
            *error = QStringLiteral("no artwork %1.svg").arg(item.artwork);
        return false;
    }
    switch (item.kind) {
    case SkinItem::Kind::Background:
        return save(Background(item), item.name);
    case SkinItem::Kind::Region:
        return save(Region(item), item.name);
    case SkinItem::Kind::Picture:
        return save(Picture(item), item.name);
    case SkinItem::Kind::Button:
        // With the default joiner, "BrightnessOut" and "Normal" give "BrightnessOut-Normal.png". A
        // failed save stops the loop and leaves the earlier states on disk.
        for (const QString& state : item.states) {
            if (!save(ButtonState(item, state), item.name + item.joiner + state + ".png"))
                return false;
        }
        return true;
    }
    return false;
}
