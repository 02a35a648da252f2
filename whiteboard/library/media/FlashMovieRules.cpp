/*
 * Pure geometry with no window behind it: the size of a new movie's item goes into ItemFrame to be
 * placed, and HitTestMovie carries a page point back into the item's own coordinates and hands the
 * scaled result to PackPosition.
 */
#include "whiteboard/library/media/FlashMovieRules.h"

#include "platform/ui/WindowMessages.h"

namespace flashmedia {

SIZE SwfItemSize(int movieWidth, int movieHeight)
{
    return SIZE{movieWidth + kExtraWidth, movieHeight + kExtraHeight};
}

RECT ItemFrame(SIZE item, POINT at, bool centred)
{
    const LONG left = centred ? at.x - item.cx / 2 : at.x;
    const LONG top = centred ? at.y - item.cy / 2 : at.y;
    return RECT{left, top, left + item.cx, top + item.cy};
}

MovieHit HitTestMovie(const paint::Matrix& transform, const paint::RectF& origin, paint::PointF pagePoint,
    std::optional<QSize> picture)
{
    paint::Matrix inverse = transform;
    // A transform that flattens the item has no inverse, so no page point can be traced back to
    // the movie.
    if (inverse.Invert() != paint::Ok)
        return {};
    const paint::PointF local = inverse.TransformPoint(pagePoint);
    const float x = local.X - origin.X, y = local.Y - origin.Y;
    const float w = origin.Width, h = origin.Height;
    if (x < kBorder || x > w - kBorder || y < kBorder || y > h - kBottomBar)
        return {};
    MovieHit hit;
    hit.onMovie = true;
    if (!picture)
        return hit;
    const float across = w - kExtraWidth, down = h - kExtraHeight;
    // A 640-wide picture over a 320-wide movie area doubles x: local 26 gives (26 - 16) * 2 = 20.
    // A zero area gives scale 0 rather than a division by zero.
    const float sx = across != 0 ? float(picture->width()) / across : 0;
    const float sy = down != 0 ? float(picture->height()) / down : 0;
    hit.position = PackPosition(int((x - kBorder) * sx), int((y - kBorder) * sy));
    return hit;
}

LPARAM PackPosition(int x, int y)
{
    return MAKELPARAM(int16_t(x), int16_t(y));
}

} // namespace flashmedia
