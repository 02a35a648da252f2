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
    if (!(pageWidth > 0) || !(pageHeight > 0))
        return std::nullopt;
    const float byWidth = kBoxWidth / pageWidth;
    const float byHeight = kBoxHeight / pageHeight;
    ThumbnailPlacement placement;
    placement.scale = std::min(byWidth, byHeight);
    if (byWidth < byHeight) {
        placement.x = int(kBoxX);
        placement.y = int(kBoxY + (kBoxHeight - pageHeight * placement.scale) / 2);
    } else {
        placement.y = int(kBoxY);
        placement.x = int(kBoxX + (kBoxWidth - pageWidth * placement.scale) / 2);
    }
    placement.width = int(pageWidth * placement.scale);
    placement.height = int(pageHeight * placement.scale);
    return placement;
}
