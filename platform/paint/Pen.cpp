/*
 * Gives pens value semantics: a brush is cloned whenever it is set or copied, so no two pens share
 * one. A non-null brush_ decides the paint, and the colour counts only without it.
 */
#include "platform/paint/Pen.h"

#include "platform/paint/Brush.h"

namespace paint {

Pen::Pen(const Color& color, float width)
    : color_(color)
    , width_(width)
{
}

Pen::Pen(const Brush& brush, float width)
    : brush_(brush.Clone())
    , width_(width)
{
}

Pen::Pen(const Pen& other)
    : color_(other.color_)
    , brush_(other.brush_ ? other.brush_->Clone() : nullptr)
    , width_(other.width_)
    , startCap_(other.startCap_)
    , endCap_(other.endCap_)
    , lineJoin_(other.lineJoin_)
    , dashStyle_(other.dashStyle_)
    , miterLimit_(other.miterLimit_)
{
}

Pen& Pen::operator=(const Pen& other)
{
    if (this != &other) {
        // Cloning comes first, so if it throws this pen keeps its old state; the swapped-out brush
        // dies with copy.
        Pen copy(other);
        std::swap(color_, copy.color_);
        std::swap(brush_, copy.brush_);
        width_ = copy.width_;
        startCap_ = copy.startCap_;
        endCap_ = copy.endCap_;
        lineJoin_ = copy.lineJoin_;
        dashStyle_ = copy.dashStyle_;
        miterLimit_ = copy.miterLimit_;
    }
    return *this;
}

Pen::~Pen() = default;

void Pen::SetColor(const Color& color)
{
    color_ = color;
    // A brush set earlier would otherwise still win over the new colour.
    brush_.reset();
}

void Pen::SetBrush(const Brush& brush)
{
    brush_ = brush.Clone();
}

} // namespace paint
