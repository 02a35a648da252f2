#pragma once
// The base of the brushes that fill areas: SolidBrush, HatchBrush, TextureBrush and
// LinearGradientBrush.
// Brushes are copied with Clone; the drawing layer turns them into Qt brushes itself.

#include <memory>

class QBrush;

namespace paint {

enum BrushType {
    BrushTypeSolidColor = 0,
    BrushTypeHatchFill = 1,
    BrushTypeTextureFill = 2,
    BrushTypeLinearGradient = 4,
};

class Brush {
public:
    virtual ~Brush();
    virtual std::unique_ptr<Brush> Clone() const = 0;
    BrushType GetType() const { return type_; }

    // The Qt brush that paints like this one, in world coordinates (hatches are turned back
    // into device alignment by the graphics object).
    virtual QBrush ToQBrush() const = 0;

protected:
    explicit Brush(BrushType type)
        : type_(type)
    {
    }
    Brush(const Brush&) = default;
    Brush& operator=(const Brush&) = default;

private:
    BrushType type_;
};

} // namespace paint
