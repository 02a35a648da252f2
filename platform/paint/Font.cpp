/*
 * Turns a family, em size, style bits and unit into a Qt font, with PixelSize giving the height
 * that ToQFont then converts to the device's points.
 */
#include "platform/paint/Font.h"

#include <QFont>
#include <QString>

namespace paint {

Font::Font(const QString& family, float emSize, int style, Unit unit)
    : family_(family.toStdU16String())
    , emSize_(emSize)
    , style_(style)
    , unit_(unit)
{
}

QString Font::GetFamily() const
{
    return QString::fromStdU16String(family_);
}

float Font::PixelSize(float dpi) const
{
    // A 12 point size at 96 dpi gives 12 * 96 / 72 = 16 pixels. Units without a case here count as
    // pixels already and ignore the resolution.
    switch (unit_) {
    case UnitPoint:
        return emSize_ * dpi / 72.0f;
    case UnitInch:
        return emSize_ * dpi;
    case UnitDocument:
        return emSize_ * dpi / 300.0f;
    case UnitMillimeter:
        return emSize_ * dpi / 25.4f;
    default:
        return emSize_;
    }
}

QFont Font::ToQFont(float dpi, float deviceDpi) const
{
    QFont font(GetFamily());
    // Qt turns points into pixels with the device's own resolution; undo that to get exact pixels.
    font.setPointSizeF(std::max(0.1f, PixelSize(dpi)) * 72.0 / (deviceDpi > 0 ? deviceDpi : 96.0));
    font.setBold(style_ & FontStyleBold);
    font.setItalic(style_ & FontStyleItalic);
    font.setUnderline(style_ & FontStyleUnderline);
    font.setStrikeOut(style_ & FontStyleStrikeout);
    return font;
}

} // namespace paint
