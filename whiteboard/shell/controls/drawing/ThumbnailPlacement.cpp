/*
 * Fits a page into a box at one scale for both axes, taking the smaller of the two ratios so that
 * neither side runs over. The tighter axis starts at the box edge, the other is centred, and
 * results are truncated to whole pixels.
 */
#include "whiteboard/shell/controls/drawing/ThumbnailPlacement.h"

#include <algorithm>

namespace {

constexpr float kBoxX = 7;
constexpr float kBoxY = 5;
constexpr float kBoxWidth = 75;
constexpr float kBoxHeight = 51;

} // namespace

std::optional<ThumbnailPlacement> ThumbnailPlacement::Of(float pageWidth, float pageHeight)
{
    return InBox(kBoxX, kBoxY, kBoxWidth, kBoxHeight, pageWidth, pageHeight);
}

std::optional<ThumbnailPlacement> ThumbnailPlacement::InBox(
    float boxX, float boxY, float boxWidth, float boxHeight, float pageWidth, float pageHeight)
{
    // Written with a negated comparison so that NaN is rejected too.
    if (!(pageWidth > 0) || !(pageHeight > 0))
        return std::nullopt;
    const float byWidth = boxWidth / pageWidth;
    const float byHeight = boxHeight / pageHeight;
    ThumbnailPlacement placement;
    placement.scale = std::min(byWidth, byHeight);
    if (byWidth < byHeight) {
        placement.x = int(boxX);
        // A 200 by 102 page in the 75 by 51 box at (7, 5) has scale 0.375, height 38.25 and y = 5
        // + 6.375, so it is placed at (7, 11) with 75 by 38 pixels.
        placement.y = int(boxY + (boxHeight - pageHeight * placement.scale) / 2);
    } else {
        placement.y = int(boxY);
        placement.x = int(boxX + (boxWidth - pageWidth * placement.scale) / 2);
    }
    placement.width = int(pageWidth * placement.scale);
    placement.height = int(pageHeight * placement.scale);
    return placement;
}
