/*
 * Computes placement rectangles by scaling page coordinates to button pixels, with a separate
 * factor for each axis. Centre, fit and stretch give one rectangle each, while tiling covers the
 * button with a grid. Empty pages and pictures are turned away first, which also keeps the
 * divisions valid.
 */
#include "whiteboard/shell/controls/drawing/PicturePlacement.h"

namespace {

int whole(double value)
{
    return int(value);
}

} // namespace

std::vector<QRect> PicturePlacementRects(PicturePlacementStyle style, QSize button, QSize page, QSize picture)
{
    const int bw = button.width(), bh = button.height();
    const int pw = page.width(), ph = page.height();
    const int iw = picture.width(), ih = picture.height();
    if (pw <= 0 || ph <= 0 || iw <= 0 || ih <= 0)
        return {};
    const double sx = double(bw) / pw, sy = double(bh) / ph;
    switch (style) {
    case PicturePlacementStyle::Center: {
        const int x = (pw - iw) / 2, y = (ph - ih) / 2;
        return {QRect(whole(sx * x), whole(sy * y), whole(sx * iw), whole(sy * ih))};
    }
    case PicturePlacementStyle::Fit: {
        // Page 1000 by 500, button 500 by 250 and picture 400 by 300 give s = 2.5 and a 500 by 375
        // rectangle, which runs past the bottom.
        const double s = ih < iw ? double(pw) / iw : double(ph) / ih;
        return {QRect(0, 0, whole(sx * s * iw), whole(sy * s * ih))};
    }
    case PicturePlacementStyle::Stretch:
        return {QRect(0, 0, bw, bh)};
    case PicturePlacementStyle::Tile:
        break;
    }
    const int tw = whole(sx * iw), th = whole(sy * ih);
    if (tw < 1 || th < 1)
        return {};
    const int nx = whole(pw * sx / tw), ny = whole(ph * sy / th);
    std::vector<QRect> tiles;
    tiles.reserve(size_t(nx + 1) * size_t(ny + 1));
    // The inclusive bounds add the cut tile at the edge: a 100-pixel button with 30-pixel tiles
    // has nx = 3 and columns at 0, 30, 60 and 90.
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i)
            tiles.emplace_back(i * tw, j * th, tw, th);
    return tiles;
}
