/*
 * Draws text with one shared set of font, colours and shadow settings. The two setters change that
 * set and zynTextOut reads it at each call, so a change shows only in text drawn afterwards. The
 * painter's own state is saved and restored around the drawing.
 */
#include "support/skin/SkinText.h"

#include "platform/ui/ColorRef.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <optional>

SKINKIT_BEGIN

namespace {

struct TextFormat {
    std::optional<QFont> font;
    COLORREF style0 = RGB(0, 0, 32);
    COLORREF style1 = RGB(0, 0, 255);
    COLORREF other = RGB(128, 128, 128);
    COLORREF shadow = RGB(0, 0, 0);
    int unused1 = 0;
    int unused2 = 0;
    bool shadowOn = true;
    int offsetX = 1;
    int offsetY = 1;
};

TextFormat& format()
{
    static TextFormat value;
    return value;
}

void drawAt(QPainter& dc, int x, int y, const QString& text, COLORREF colour)
{
    dc.setPen(ColorRefToQColor(colour));
    // drawText places the baseline at the given y, so the ascent is added to make y the top edge.
    // The metrics are those of the font set on dc beforehand.
    dc.drawText(QPoint(x, y + dc.fontMetrics().ascent()), text);
}

} // namespace

void zynSetWindowTextFormat(
    const QFont* font, COLORREF style0, COLORREF style1, COLORREF shadow, COLORREF otherStyles)
{
    TextFormat& f = format();
    f.font = font ? std::optional<QFont>(*font) : std::nullopt;
    f.style0 = style0;
    f.style1 = style1;
    f.shadow = shadow;
    f.other = otherStyles;
}

void zynSetEmbossedTextEffect(int unused1, int unused2, int offsetX, int offsetY, int shadowOn)
{
    TextFormat& f = format();
    f.unused1 = unused1;
    f.unused2 = unused2;
    f.offsetX = offsetX;
    f.offsetY = offsetY;
    f.shadowOn = shadowOn != 0;
}

void zynTextOut(QPainter* dc, int x, int y, const QString& text, int style)
{
    if (!dc)
        return;
    const TextFormat& f = format();
    dc->save();
    dc->setFont(f.font ? *f.font : QGuiApplication::font());
    dc->setBackgroundMode(Qt::TransparentMode);
    if (style == 0) {
        // The shadow goes first so that the text covers it where they overlap. With the initial
        // offsets, text at (10, 20) has its shadow at (11, 21).
        if (f.shadowOn)
            drawAt(*dc, x + f.offsetX, y + f.offsetY, text, f.shadow);
        drawAt(*dc, x, y, text, f.style0);
    } else {
        drawAt(*dc, x, y, text, style == 1 ? f.style1 : f.other);
    }
    dc->restore();
}

SKINKIT_END
