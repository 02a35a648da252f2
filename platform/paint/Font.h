#pragma once
// A font: family name, em size and style. The size is in the given unit: pixels (UnitPixel and
// UnitWorld, world units that follow the world transform) or points (UnitPoint, converted with
// the graphics' resolution: 72 points are one inch). Text drawing and measuring: Graphics;
// both need the program's QGuiApplication, which holds the font database.

#include "platform/paint/PaintEnums.h"

#include <string>

class QFont;
class QString;

namespace paint {

class Font {
public:
    Font(const QString& family, float emSize, int style = FontStyleRegular, Unit unit = UnitPoint);

    QString GetFamily() const;
    float GetSize() const { return emSize_; }
    int GetStyle() const { return style_; }
    Unit GetUnit() const { return unit_; }

    // The em size in pixels at the given resolution.
    float PixelSize(float dpi) const;
    // A Qt font of that many pixels, for a device of the given logical resolution.
    QFont ToQFont(float dpi, float deviceDpi) const;

private:
    std::u16string family_;
    float emSize_;
    int style_;
    Unit unit_;
};

} // namespace paint
