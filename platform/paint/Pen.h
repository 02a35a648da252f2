#pragma once
// A pen: colour (or a brush), width in world units, start and end caps, line join, dash style
// and miter limit. A new pen has flat caps, a miter join, a solid line and a miter limit of 10.
// Caps are drawn at the ends of every open figure; dashes themselves have flat ends.
// LineCap (PaintEnums.h) gives the size of each anchor cap relative to the width.

#include "platform/paint/Color.h"
#include "platform/paint/PaintEnums.h"

#include <memory>

namespace paint {

class Brush;

class Pen {
public:
    explicit Pen(const Color& color, float width = 1.0f);
    // The pen paints with a copy of the brush (a texture pen, for example).
    explicit Pen(const Brush& brush, float width = 1.0f);
    Pen(const Pen& other);
    Pen& operator=(const Pen& other);
    ~Pen();

    std::unique_ptr<Pen> Clone() const { return std::make_unique<Pen>(*this); }

    Color GetColor() const { return color_; }
    void SetColor(const Color& color);
    // Null for a pen of a plain colour.
    const Brush* GetBrush() const { return brush_.get(); }
    void SetBrush(const Brush& brush);

    float GetWidth() const { return width_; }
    void SetWidth(float width) { width_ = width; }

    LineCap GetStartCap() const { return startCap_; }
    LineCap GetEndCap() const { return endCap_; }
    void SetStartCap(LineCap cap) { startCap_ = cap; }
    void SetEndCap(LineCap cap) { endCap_ = cap; }
    void SetLineCap(LineCap start, LineCap end)
    {
        startCap_ = start;
        endCap_ = end;
    }

    LineJoin GetLineJoin() const { return lineJoin_; }
    void SetLineJoin(LineJoin join) { lineJoin_ = join; }

    DashStyle GetDashStyle() const { return dashStyle_; }
    void SetDashStyle(DashStyle style) { dashStyle_ = style; }

    float GetMiterLimit() const { return miterLimit_; }
    void SetMiterLimit(float limit) { miterLimit_ = limit < 1 ? 1 : limit; }

private:
    Color color_;
    std::unique_ptr<Brush> brush_;
    float width_ = 1.0f;
    LineCap startCap_ = LineCapFlat;
    LineCap endCap_ = LineCapFlat;
    LineJoin lineJoin_ = LineJoinMiter;
    DashStyle dashStyle_ = DashStyleSolid;
    float miterLimit_ = 10.0f;
};

} // namespace paint
