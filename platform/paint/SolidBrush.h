/*
 * Holds one colour as a brush that can be copied through its base class; the colour may be swapped
 * at any time, and ToQBrush gives the Qt form.
 */
#pragma once
// A brush of one colour.

#include "platform/paint/Brush.h"
#include "platform/paint/Color.h"

namespace paint {

class SolidBrush : public Brush {
public:
    explicit SolidBrush(const Color& color)
        : Brush(BrushTypeSolidColor)
        , color_(color)
    {
    }

    std::unique_ptr<Brush> Clone() const override { return std::make_unique<SolidBrush>(*this); }
    QBrush ToQBrush() const override;

    Color GetColor() const { return color_; }
    void SetColor(const Color& color) { color_ = color; }

private:
    Color color_;
};

} // namespace paint
