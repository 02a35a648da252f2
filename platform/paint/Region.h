#pragma once
// An area of the plane made from rectangles and paths: infinite (a new region), empty, or the
// result of intersecting, uniting, excluding and exclusive-oring shapes. Curves are taken as
// flattened lines. The bounds of the infinite region are (-4194304, -4194304, 8388608, 8388608).

#include "platform/paint/PointF.h"
#include "platform/paint/RectF.h"

#include <memory>

class QPainterPath;
class QRegion;

namespace paint {

class GraphicsPath;
class Matrix;

class Region {
public:
    Region();
    explicit Region(const RectF& rect);
    explicit Region(const GraphicsPath& path);
    Region(const Region& other);
    Region& operator=(const Region& other);
    Region(Region&& other) noexcept;
    Region& operator=(Region&& other) noexcept;
    ~Region();

    // Whole pixels, as a window mask or a pixel mask gives them.
    static Region FromQRegion(const QRegion& region);

    std::unique_ptr<Region> Clone() const { return std::make_unique<Region>(*this); }

    void MakeInfinite();
    void MakeEmpty();

    void Intersect(const RectF& rect);
    void Intersect(const GraphicsPath& path);
    void Intersect(const Region& region);
    void Union(const RectF& rect);
    void Union(const GraphicsPath& path);
    void Union(const Region& region);
    void Exclude(const RectF& rect);
    void Exclude(const GraphicsPath& path);
    void Exclude(const Region& region);
    void Xor(const Region& region);

    void Translate(float dx, float dy);
    void Transform(const Matrix& matrix);

    RectF GetBounds() const;
    bool IsEmpty() const;
    bool IsInfinite() const;
    bool IsVisible(const PointF& point) const;
    bool IsVisible(float x, float y) const { return IsVisible(PointF(x, y)); }

    // The area as a Qt path (the infinite region as its bounds).
    QPainterPath ToQPainterPath() const;

private:
    struct Data;
    std::unique_ptr<Data> d_;
};

} // namespace paint
