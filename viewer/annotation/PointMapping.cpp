/*
 * Scales a view point to the picture, adds the part that the zoom cuts off on the left and top,
 * then undoes the rotation according to the source. At zoom 2 a 1024 wide picture has dx 512, so
 * view x 0 becomes 512 / 2 = 256. Results are not clamped and can lie off the page.
 */
#include "viewer/annotation/PointMapping.h"

namespace viewer {

namespace {

LONG trunc(float v)
{
    return LONG(v);
}

} // namespace

POINT MapViewPointToPage(const PointMappingInputs& in, POINT view)
{
    const int w = in.width, h = in.height;
    const float z = in.zoom;
    // Beyond giving the centre, this guard keeps zero out of the divisions below, by the zoom, the
    // view's size, w and h.
    if (z == 0 || in.viewWidth <= 0 || in.viewHeight <= 0 || w <= 0 || h <= 0)
        return POINT{w / 2, h / 2};
    const int sw = int(float(w) * z), sh = int(float(h) * z);
    const int dx = (sw - w) / 2, dy = (sh - h) / 2;
    const float sx = float(w) / float(in.viewWidth) / z, sy = float(h) / float(in.viewHeight) / z;
    const float x = float(view.x), y = float(view.y);
    const auto plain = [&] { return POINT{trunc(x * sx + float(dx) / z), trunc(y * sy + float(dy) / z)}; };
    const auto mirror = [&](POINT p) { return POINT{trunc(float(w - p.x)), trunc(float(h - p.y))}; };
    const int r = in.rotation;
    if (in.source == PointMappingInputs::Source::RemoteCamera) {
        if (r == 0 || r == 2)
            return plain();
        if (r == 1 || r == 3)
            return POINT{0, 0};
        return view;
    }
    if (in.source != PointMappingInputs::Source::LocalCamera || r < 0 || r > 3)
        return view;
    if (r == 0)
        return plain();
    if (r == 2)
        return mirror(plain());
    const int d = w - h;
    const float half = float(d) / (2 * z);
    if (!in.turnedModel) {
        const LONG a = trunc(x * sx), b = trunc(y * sy);
        const int e = d / 2;
        const LONG x1 = trunc(float(b) + float(dx) / z + half - float(e));
        const LONG y1 = trunc(float(h - a) - float(dy) / z + half - float(d * h / (2 * w)));
        const POINT turned{x1 * w / h, y1 * w / h};
        return r == 1 ? turned : mirror(turned);
    }
    // The margin is converted to view pixels: 640 in a 1024 wide picture shown 640 wide gives 400,
    // which is taken off x before scaling.
    const int m = in.displayedWidth > 0 ? in.margin * in.viewWidth / in.displayedWidth : 0;
    const LONG a = trunc((x - float(m)) * sx), b = trunc(y * sy);
    if (r == 1)
        return POINT{trunc(float(b) + float(dx) / z + half), trunc(float(h - a) - float(dy) / z)};
    return POINT{trunc(float(w - b) - float(dx) / z - half), trunc(float(a) + float(dy) / z)};
}

} // namespace viewer
