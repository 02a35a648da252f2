/*
 * Paints two overlapping 16-pixel swatches at fixed coordinates, one for the fill and one for the
 * line colour. DrawColorSwatches paints the rear swatch first and the front one over it. Each
 * swatch draws a grey and a white ring and then chooses its interior: the several-graphics mark
 * comes before the colour, and the colour before the red diagonal.
 */
#include "whiteboard/shell/controls/drawing/ColorSwatches.h"

#include <QFont>
#include <QPainter>

namespace {

const QColor kOutline(0xAC, 0xA8, 0x99);

QColor opaque(DWORD argb)
{
    return QColor::fromRgb(QRgb(argb | 0xFF000000));
}

// QPainter draws such a rectangle one pixel larger than w by h with a thin pen, so a size of 15
// covers 16 pixels, for example 7 to 22.
void outline(QPainter& dc, const QColor& colour, int x, int y, int w, int h)
{
    dc.setPen(colour);
    dc.setBrush(Qt::NoBrush);
    dc.drawRect(x, y, w, h);
}

void diagonal(QPainter& dc, std::initializer_list<QLine> lines)
{
    dc.setPen(QColor(0xFF, 0, 0));
    for (const QLine& line : lines)
        dc.drawLine(line);
}

void questionMark(QPainter& dc, const QRect& interior, QPoint at)
{
    dc.fillRect(interior, kOutline);
    dc.setPen(Qt::black);
    dc.setFont(QFont(QStringLiteral("Arial"), 10));
    dc.drawText(QRect(at, QSize(1000, 100)), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("?"));
}

void lineSwatch(QPainter& dc, const ColorSwatchLook& look)
{
    outline(dc, kOutline, 7, 7, 15, 15);
    outline(dc, Qt::white, 8, 8, 13, 13);
    if (look.severalGraphics) {
        questionMark(dc, QRect(9, 9, 12, 12), QPoint(9, 8));
    } else if (look.hasLine) {
        outline(dc, opaque(look.line), 9, 9, 11, 11);
        outline(dc, opaque(look.line), 10, 10, 9, 9);
        dc.fillRect(QRect(11, 11, 8, 8), Qt::white);
    } else {
        dc.fillRect(QRect(9, 9, 11, 11), Qt::white);
        diagonal(dc, {QLine(19, 9, 9, 19), QLine(20, 9, 9, 20), QLine(20, 10, 10, 20)});
    }
}

void fillSwatch(QPainter& dc, const ColorSwatchLook& look)
{
    outline(dc, kOutline, 0, 0, 15, 15);
    outline(dc, Qt::white, 1, 1, 13, 13);
    if (look.severalGraphics) {
        questionMark(dc, QRect(2, 2, 12, 12), QPoint(2, 1));
    } else if (look.hasFill) {
        dc.fillRect(QRect(2, 2, 12, 12), opaque(look.fill));
    } else {
        dc.fillRect(QRect(2, 2, 12, 12), Qt::white);
        diagonal(dc, {QLine(12, 2, 2, 12), QLine(13, 2, 2, 13), QLine(13, 3, 3, 13)});
    }
}

} // namespace

void DrawColorSwatches(QPainter& dc, const ColorSwatchLook& look)
{
    // The helpers change pen, brush and font; the caller gets its own back at restore.
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing, false);
    if (look.fillInFront) {
        lineSwatch(dc, look);
        fillSwatch(dc, look);
    } else {
        fillSwatch(dc, look);
        lineSwatch(dc, look);
    }
    dc.restore();
}
