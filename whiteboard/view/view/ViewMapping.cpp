/*
 * Converts between client pixels and page units and works out which display pixels a change
 * touches. ComputePageOrigin sets the origin that the point conversions and ChangedArea read, so
 * it has to run again when the zoom, client size or page size changes. ChangedArea includes the
 * origin in its answer but does not subtract the scroll position.
 */
#include "whiteboard/view/view/ViewMapping.h"

#include "canvas/graphics/DoCamGraphic.h"
#include "canvas/graphics/Graphic.h"
#include "platform/paint/Matrix.h"

#include <algorithm>
#include <cmath>

using paint::PointF;
using paint::RectF;

POINT ViewMapping::ClientToCanvas(POINT client) const
{
    // The zoom must not be 0, since it divides below. At 200 % with scroll 100 and origin 0,
    // client 51 is display pixel 151 and page unit 75.
    const double x = client.x + scroll.x - originX;
    const double y = client.y + scroll.y - originY;
    const double factor = 100.0 / zoomPercent;
    return {LONG(std::trunc(factor * x)), LONG(std::trunc(factor * y))};
}

POINT ViewMapping::CanvasToClient(POINT page) const
{
    // Both directions truncate, so a round trip can lose a unit: at 150 % page 5 lands on pixel 7,
    // which converts back to 4.
    const double factor = zoomPercent / 100.0;
    return {LONG(originX + std::trunc(factor * page.x) - scroll.x),
        LONG(originY + std::trunc(factor * page.y) - scroll.y)};
}

void ViewMapping::ComputePageOrigin(SIZE client, paint::SizeF page)
{
    const int width = client.cx == 0 ? int(4 * client.cy / 3) + 30 : client.cx;
    const float scaledWidth = page.Width * zoomPercent / 100;
    const float scaledHeight = page.Height * zoomPercent / 100;
    originX = scaledWidth < width ? int((width - scaledWidth) * 0.5f) : 0;
    originY = scaledHeight < client.cy ? int((client.cy - scaledHeight) * 0.5f) : 0;
}

SIZE ViewMapping::ScrollSizes(paint::SizeF page) const
{
    return {LONG(page.Width * zoomPercent / 100), LONG(page.Height * zoomPercent / 100)};
}

RectF TransformedBounds(const paint::Matrix& transform, const RectF& rect)
{
    // All four corners are needed because a rotation can make any of them the extreme one.
    PointF corners[4] = {{rect.X, rect.Y}, {rect.X + rect.Width, rect.Y}, {rect.X, rect.Y + rect.Height},
        {rect.X + rect.Width, rect.Y + rect.Height}};
    transform.TransformPoints(corners, 4);
    float left = corners[0].X, right = left, top = corners[0].Y, bottom = top;
    for (const PointF& p : corners) {
        left = std::min(left, p.X);
        right = std::max(right, p.X);
        top = std::min(top, p.Y);
        bottom = std::max(bottom, p.Y);
    }
    return RectF(left, top, right - left, bottom - top);
}

RectF ViewMapping::ChangedArea(Graphic& changed, paint::SizeF page) const
{
    RectF local;
    auto* camera = changed.type == GRAPHIC_DOCCAM ? static_cast<DoCamGraphic*>(&changed) : nullptr;
    if (camera && camera->frameSource)
        local = camera->maximized ? changed.GetOriginRect() : camera->GetOriginDoccamRect();
    else
        local = changed.GetOriginClipRect();

    const float zoom = zoomPercent / 100.0f;
    paint::Matrix m;
    m.Scale(zoom, zoom);
    changed.GetTransformMatrix(m);
    const RectF bounds = TransformedBounds(m, local);
    float left = bounds.X, right = bounds.X + bounds.Width;
    float top = bounds.Y, bottom = bounds.Y + bounds.Height;
    const float width = page.Width * zoom, height = page.Height * zoom;
    // A graphic wholly off the page collapses onto the page edge, and the pixel added below keeps
    // its area from being empty.
    left = std::clamp(left, 0.0f, width);
    right = std::clamp(right, 0.0f, width);
    top = std::clamp(top, 0.0f, height);
    bottom = std::clamp(bottom, 0.0f, height);
    return RectF(left + originX, top + originY, right - left + 1, bottom - top + 1);
}

RectF UniteAreas(const RectF& a, const RectF& b)
{
    // An empty area is left out because its position would otherwise stretch the union.
    if (a.IsEmptyArea())
        return b;
    if (b.IsEmptyArea())
        return a;
    const float left = std::min(a.X, b.X), top = std::min(a.Y, b.Y);
    const float right = std::max(a.X + a.Width, b.X + b.Width);
    const float bottom = std::max(a.Y + a.Height, b.Y + b.Height);
    return RectF(left, top, right - left, bottom - top);
}
