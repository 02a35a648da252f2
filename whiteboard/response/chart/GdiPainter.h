#pragma once
// The device context a chart paints into, in the terms of the old GDI: one pen, one brush and
// one font are selected at a time, and drawing uses whatever is selected.
//
// Coordinates are whole pixels, y downwards. The GDI's conventions hold in every backend:
// - LineTo draws from the current position to the point, leaving out the end pixel, and moves
//   the current position there;
// - Rectangle, Ellipse and Pie take a box whose right and bottom edges lie outside the shape (a
//   box (0, 0)–(10, 10) covers pixels 0 to 9); the outline is drawn with the pen, the inside
//   filled with the brush; an empty box draws nothing;
// - Pie draws the slice of the box's ellipse from the ray through the start point to the ray
//   through the end point, counter-clockwise as seen on the screen; equal rays make the whole
//   ellipse;
// - TextOut puts the top-left corner of the text's cell at the point, in the selected font and
//   the text colour, with no background.
// A fresh context has the black one-pixel pen, the white brush, black text and the device's own
// font. Select* answer what was selected before, to be selected again after (GdiObjectScope);
// the backends draw with what is selected when a drawing call comes.

#include "platform/base/WinTypes.h"

#include <QFont>
#include <QString>
#include <utility>
#include <vector>

struct GdiPoint {
    int x = 0;
    int y = 0;
    bool operator==(const GdiPoint&) const = default;
};

enum class GdiPenStyle { Solid, Null };

struct GdiPen {
    GdiPenStyle style = GdiPenStyle::Solid;
    int width = 1;
    COLORREF color = 0;
    bool operator==(const GdiPen&) const = default;
};

inline GdiPen SolidPen(int width, COLORREF color)
{
    return {GdiPenStyle::Solid, width, color};
}

struct GdiBrush {
    COLORREF color = 0xFFFFFF;
    bool operator==(const GdiBrush&) const = default;
};

// The fields of TEXTMETRIC the charts read, in pixels.
struct GdiTextMetrics {
    int tmHeight = 0;
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
};

// What a GDI+ measure of a text answers: its box, margins included.
struct GdiTextSize {
    double width = 0;
    double height = 0;
};

// A font as CreateFont makes it: height in pixels (negative for the character height,
// positive for the cell height, both taken as the pixel size), weight 1 to 1000 (0 normal).
// The character set and pitch-and-family need nothing here: the text is Unicode and the face
// is always named.
QFont CreateFont(int height, int weight, BYTE charSet, BYTE pitchAndFamily, const QString& face);

class GdiPainter {
public:
    // initialFont: the font the device starts with.
    explicit GdiPainter(const QFont& initialFont)
        : font_(initialFont)
    {
    }
    virtual ~GdiPainter() = default;
    GdiPainter(const GdiPainter&) = delete;
    GdiPainter& operator=(const GdiPainter&) = delete;

    GdiPen SelectPen(const GdiPen& pen) { return std::exchange(pen_, pen); }
    GdiBrush SelectBrush(const GdiBrush& brush) { return std::exchange(brush_, brush); }
    QFont SelectFont(const QFont& font) { return std::exchange(font_, font); }
    void SetTextColor(COLORREF color) { textColor_ = color; }
    const GdiPen& CurrentPen() const { return pen_; }
    const GdiBrush& CurrentBrush() const { return brush_; }
    const QFont& CurrentFont() const { return font_; }
    COLORREF TextColor() const { return textColor_; }
    GdiPoint CurrentPosition() const { return position_; }

    void MoveTo(int x, int y) { position_ = {x, y}; }
    void LineTo(int x, int y)
    {
        DrawLine(position_, {x, y});
        position_ = {x, y};
    }
    void Line(int x1, int y1, int x2, int y2)
    {
        MoveTo(x1, y1);
        LineTo(x2, y2);
    }

    // Of the selected font.
    virtual GdiTextMetrics GetTextMetrics() = 0;
    virtual void Rectangle(int left, int top, int right, int bottom) = 0;
    virtual void Ellipse(int left, int top, int right, int bottom) = 0;
    virtual void Polygon(const std::vector<GdiPoint>& points) = 0;
    virtual void Pie(int left, int top, int right, int bottom, GdiPoint start, GdiPoint end) = 0;
    virtual void TextOut(int x, int y, const QString& text) = 0;
    // The GDI+ measure of a text in the regular style of the face at the given point size, on
    // the 96-dpi screen the panels are laid out for, within a layout box of 1000 × 100.
    virtual GdiTextSize MeasureString(const QString& text, const QString& face, double points) = 0;

protected:
    // From one point to the other, the end pixel left out.
    virtual void DrawLine(GdiPoint from, GdiPoint to) = 0;

private:
    GdiPen pen_;
    GdiBrush brush_;
    QFont font_;
    COLORREF textColor_ = 0;
    GdiPoint position_;
};

// Keeps the pen, brush and font selected when it was made and selects them again when it goes.
class GdiObjectScope {
public:
    explicit GdiObjectScope(GdiPainter& dc)
        : dc_(dc)
        , pen_(dc.CurrentPen())
        , brush_(dc.CurrentBrush())
        , font_(dc.CurrentFont())
    {
    }
    ~GdiObjectScope()
    {
        dc_.SelectFont(font_);
        dc_.SelectBrush(brush_);
        dc_.SelectPen(pen_);
    }
    GdiObjectScope(const GdiObjectScope&) = delete;
    GdiObjectScope& operator=(const GdiObjectScope&) = delete;

private:
    GdiPainter& dc_;
    GdiPen pen_;
    GdiBrush brush_;
    QFont font_;
};
