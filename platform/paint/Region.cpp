/*
 * Does set arithmetic on areas kept as a Qt painter path plus an infinite flag. The rectangle and
 * path overloads wrap their argument in a temporary Region and pass it to the Region overload,
 * which settles infinite operands by the flag where it can and leaves the rest to Qt's path
 * operations. While the flag is set the stored path plays no part; where a real shape is needed,
 * ToQPainterPath supplies a huge square.
 */
#include "platform/paint/Region.h"

#include "platform/paint/GraphicsPath.h"
#include "platform/paint/QtPaint.h"

#include <QPainterPath>
#include <QRegion>

namespace paint {

namespace {

// The square runs from -4194304 to -4194304 + 8388608 = 4194304 on both axes.
constexpr float kInfiniteOrigin = -4194304.0f;
constexpr float kInfiniteSide = 8388608.0f;

QPainterPath RectPath(const RectF& r)
{
    QPainterPath p;
    p.addRect(ToQRectF(r));
    return p;
}

QPainterPath InfinitePath()
{
    return RectPath(RectF(kInfiniteOrigin, kInfiniteOrigin, kInfiniteSide, kInfiniteSide));
}

} // namespace

struct Region::Data {
    QPainterPath path;
    bool infinite = true;
};

Region::Region()
    : d_(std::make_unique<Data>())
{
}

Region::Region(const RectF& rect)
    : d_(std::make_unique<Data>())
{
    d_->infinite = false;
    d_->path = RectPath(rect);
}

Region::Region(const GraphicsPath& path)
    : d_(std::make_unique<Data>())
{
    d_->infinite = false;
    d_->path = path.ToQPainterPath();
}

Region::Region(const Region& other)
    : d_(std::make_unique<Data>(*other.d_))
{
}

Region& Region::operator=(const Region& other)
{
    *d_ = *other.d_;
    return *this;
}

Region::Region(Region&& other) noexcept
    : d_(std::make_unique<Data>())
{
    // The source receives the fresh Data, so its d_ stays non-null and it becomes an infinite
    // region.
    std::swap(d_, other.d_);
}

Region& Region::operator=(Region&& other) noexcept
{
    std::swap(d_, other.d_);
    return *this;
}

Region::~Region() = default;

Region Region::FromQRegion(const QRegion& region)
{
    Region r;
    // A default Region is infinite; with the flag left on, the path would be ignored.
    r.d_->infinite = false;
    r.d_->path.addRegion(region);
    return r;
}

void Region::MakeInfinite()
{
    d_->path = QPainterPath();
    d_->infinite = true;
}

void Region::MakeEmpty()
{
    d_->path = QPainterPath();
    d_->infinite = false;
}

void Region::Intersect(const RectF& rect)
{
    Intersect(Region(rect));
}
void Region::Intersect(const GraphicsPath& path)
{
    Intersect(Region(path));
}

void Region::Intersect(const Region& other)
{
    // Intersecting with everything changes nothing, so an infinite side just yields the other one.
    if (other.d_->infinite)
        return;
    if (d_->infinite) {
        *d_ = *other.d_;
        return;
    }
    d_->path = d_->path.intersected(other.d_->path);
}

void Region::Union(const RectF& rect)
{
    Union(Region(rect));
}
void Region::Union(const GraphicsPath& path)
{
    Union(Region(path));
}

void Region::Union(const Region& other)
{
    if (d_->infinite)
        return;
    if (other.d_->infinite) {
        MakeInfinite();
        return;
    }
    d_->path = d_->path.united(other.d_->path);
}

void Region::Exclude(const RectF& rect)
{
    Exclude(Region(rect));
}
void Region::Exclude(const GraphicsPath& path)
{
    Exclude(Region(path));
}

void Region::Exclude(const Region& other)
{
    if (other.d_->infinite) {
        MakeEmpty();
        return;
    }
    // An infinite region becomes the finite square here: taking a 10 by 10 rectangle out of it
    // leaves a square with a hole, and IsInfinite turns false.
    const QPainterPath self = ToQPainterPath();
    d_->infinite = false;
    d_->path = self.subtracted(other.d_->path);
}

void Region::Xor(const Region& other)
{
    // Both shapes are copied before d_ changes, so a region can be combined with itself, which
    // leaves it empty.
    const QPainterPath a = ToQPainterPath();
    const QPainterPath b = other.ToQPainterPath();
    d_->infinite = false;
    d_->path = a.subtracted(b).united(b.subtracted(a));
}

void Region::Translate(float dx, float dy)
{
    if (!d_->infinite)
        d_->path.translate(dx, dy);
}

void Region::Transform(const Matrix& matrix)
{
    if (!d_->infinite)
        d_->path = ToQTransform(matrix).map(d_->path);
}

RectF Region::GetBounds() const
{
    if (d_->infinite)
        return RectF(kInfiniteOrigin, kInfiniteOrigin, kInfiniteSide, kInfiniteSide);
    return FromQRectF(d_->path.boundingRect());
}

bool Region::IsEmpty() const
{
    // The bounds check catches paths that have elements but no area, such as a rectangle of width
    // 0 and height 10.
    return !d_->infinite && (d_->path.isEmpty() || d_->path.boundingRect().isEmpty());
}

bool Region::IsInfinite() const
{
    return d_->infinite;
}

bool Region::IsVisible(const PointF& point) const
{
    return d_->infinite || d_->path.contains(ToQPointF(point));
}

QPainterPath Region::ToQPainterPath() const
{
    return d_->infinite ? InfinitePath() : d_->path;
}

} // namespace paint
