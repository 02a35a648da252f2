#pragma once
// A brush of one of the 53 hatch patterns: 8 x 8 pixels of the fore colour (the lines) on the
// back colour, repeated from the device origin whatever the world transform. Pattern returns
// the pattern's rows, bit 7 of each byte the leftmost pixel. A style outside 0 to 52 paints
// the back colour only.

#include "platform/paint/Brush.h"
#include "platform/paint/Color.h"
#include "platform/paint/PaintEnums.h"

#include <array>
#include <cstdint>

namespace paint {

class HatchBrush : public Brush {
public:
    HatchBrush(HatchStyle style, const Color& foreColor, const Color& backColor = Color(255, 0, 0, 0))
        : Brush(BrushTypeHatchFill)
        , style_(style)
        , fore_(foreColor)
        , back_(backColor)
    {
    }

    std::unique_ptr<Brush> Clone() const override { return std::make_unique<HatchBrush>(*this); }
    QBrush ToQBrush() const override;

    HatchStyle GetHatchStyle() const { return style_; }
    Color GetForegroundColor() const { return fore_; }
    Color GetBackgroundColor() const { return back_; }

    static std::array<uint8_t, 8> Pattern(HatchStyle style);

private:
    HatchStyle style_;
    Color fore_;
    Color back_;
};

} // namespace paint
