#pragma once
// A brush that blends from one colour at the first point to another at the second, constant
// across the line between them, and repeats the blend beyond both points (tile wrap). The
// points follow the world transform.

#include "platform/paint/Brush.h"
#include "platform/paint/Color.h"
#include "platform/paint/PointF.h"

namespace paint {

class LinearGradientBrush : public Brush {
public:
    LinearGradientBrush(const PointF& from, const PointF& to, const Color& fromColor, const Color& toColor)
        : Brush(BrushTypeLinearGradient)
        , from_(from)
        , to_(to)
        , fromColor_(fromColor)
        , toColor_(toColor)
    {
    }

    std::unique_ptr<Brush> Clone() const override { return std::make_unique<LinearGradientBrush>(*this); }
    QBrush ToQBrush() const override;

private:
    PointF from_, to_;
    Color fromColor_, toColor_;
};

} // namespace paint
