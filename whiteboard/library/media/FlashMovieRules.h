#pragma once
// The arithmetic of flash items without a window or a plug-in: where a new FLV video or SWF
// movie lies on the page, and whether a page point falls on the movie area of an item (inside
// its 16-unit border and above its 29-unit control bar), with the point in the movie's own
// pixels, packed as a mouse message's LPARAM.

#include "platform/base/WinTypes.h"
#include "platform/paint/Matrix.h"
#include "platform/paint/PointF.h"
#include "platform/paint/RectF.h"

#include <QSize>
#include <optional>

namespace flashmedia {

// An FLV video item is always this size: the player movie's picture with the border and bar.
inline constexpr SIZE kFlvItemSize{512, 405};
// What the border and the control bar add to a movie's own frame size.
inline constexpr int kBorder = 16;
inline constexpr int kBottomBar = 29;
inline constexpr int kExtraWidth = 2 * kBorder;
inline constexpr int kExtraHeight = kBorder + kBottomBar;

// A movie of w x h pixels as an item.
SIZE SwfItemSize(int movieWidth, int movieHeight);

// The item's rectangle: centred on at (integer halves) when centred, else with its top-left
// corner there.
RECT ItemFrame(SIZE item, POINT at, bool centred);

struct MovieHit {
    bool onMovie = false;
    // The point in the movie's pixels, x in the low word and y in the high word; none when the
    // point is off the movie or the item has no picture.
    std::optional<LPARAM> position;
};

// transform: the item's transform (page from its own coordinates); origin: its untransformed
// frame about its centre; picture: the size of the picture the movie is drawn into, none
// without one.
MovieHit HitTestMovie(const paint::Matrix& transform, const paint::RectF& origin, paint::PointF pagePoint,
    std::optional<QSize> picture);

// The LPARAM of a mouse message at (x, y), both kept as signed 16-bit.
LPARAM PackPosition(int x, int y);

} // namespace flashmedia
