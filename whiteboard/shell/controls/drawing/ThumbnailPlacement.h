#pragma once
// Where a page's thumbnail goes in a page button: the page scaled to fit the 75 by 51 box at
// (7, 5), centred along the axis that has room to spare, in whole pixels; InBox does the same
// for a box of the caller's.

#include <optional>

struct ThumbnailPlacement {
    float scale = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    // Nothing for a page without area.
    static std::optional<ThumbnailPlacement> Of(float pageWidth, float pageHeight);
    static std::optional<ThumbnailPlacement> InBox(
        float boxX, float boxY, float boxWidth, float boxHeight, float pageWidth, float pageHeight);
};
