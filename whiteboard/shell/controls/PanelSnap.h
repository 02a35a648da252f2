#pragma once
// Where a skinned panel snaps after it was dragged: the limits that one task bar leaves on
// the primary screen, and the move a snap mode asks for.

#include "platform/base/WinTypes.h"

#include <optional>

class PanelSnap {
public:
    // 0 drag freely, 1 left or right edge, 2 top or bottom edge, 3 top edge only,
    // 4 not draggable by the body.
    enum Mode : BYTE { Free = 0, LeftRight = 1, TopBottom = 2, TopOnly = 3, Fixed = 4 };

    static constexpr LONG kSnapDistance = 20;

    PanelSnap(SIZE screen, const RECT& workArea);

    // The limits, from the work area's size and which edge it leaves to the task bar.
    const RECT& Limits() const { return limits_; }

    // The cursor lies in the work area; its edges count as inside.
    bool IsInWorkArea(POINT cursor) const;

    // The window's new top-left corner, or nothing when the mode leaves it where it is.
    std::optional<POINT> SnappedPosition(BYTE mode, const RECT& window) const;

private:
    std::optional<LONG> SnapX(const RECT& window) const;
    std::optional<LONG> SnapTopY(const RECT& window) const;
    std::optional<LONG> SnapBottomY(const RECT& window) const;

    RECT workArea_;
    RECT limits_;
};
