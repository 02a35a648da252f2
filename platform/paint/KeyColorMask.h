#pragma once
// The shape of a skinned window: every pixel of a picture whose colour is not the key colour
// (magenta, RGB(255, 0, 255), for the suite's skins), as whole-pixel rectangles, one run of
// pixels per row at most per gap. Alpha is ignored when comparing colours.

#include "platform/base/WinTypes.h"

class QRegion;

namespace paint {

class Image;

class KeyColorMask {
public:
    static constexpr COLORREF kMagenta = RGB(255, 0, 255);

    // A picture in a failed state gives an empty region.
    static QRegion Compute(const Image& image, COLORREF key = kMagenta);
};

} // namespace paint
