#pragma once
// How a background picture lies on a page, drawn in miniature in a button whose client area
// stands for the whole page: the rectangles (button pixels, truncated) the picture is drawn
// into for each placement style. Rectangles may start left of or above the button, or run
// past it; the button's edge cuts them.

#include <QRect>
#include <QSize>
#include <vector>

enum class PicturePlacementStyle {
    Center, // at its own size, centred
    Fit, // scaled to the page by its longer side, from the top-left corner
    Stretch, // over the whole page
    Tile, // repeated at its own size from the top-left corner
};

// Nothing for an empty page or picture, or where a tile would be less than a pixel.
std::vector<QRect> PicturePlacementRects(
    PicturePlacementStyle style, QSize button, QSize page, QSize picture);
