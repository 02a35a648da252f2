#pragma once
// The bottom-right corner drag of the viewer's borderless windows: a press where the window's
// border test answered its corner starts the drag, with the sizing cursor, and the window's
// client moves follow it until the release. What a move does to the window is the window's.

#include "platform/base/WinTypes.h"

class CWnd;

namespace viewer {

class CornerDrag {
public:
    // The code the border test answers for the corner.
    static constexpr int kCornerCode = 17;

    // A non-client press or move of the window procedure over the corner: the sizing cursor,
    // and a press starts the drag at its screen point. True when the message was the corner's;
    // another non-client move gives the cursor back.
    bool TakeNonClient(CWnd& window, UINT message, LPARAM lParam, bool overCorner);
    bool Dragging() const { return m_bResizing != 0; }
    // A client move while dragging: true for a point not seen before, which is noted.
    bool NewPoint(POINT point);
    // The release: true when it ended a drag.
    bool End(CWnd& window);

    // Where the press was, on the screen.
    POINT m_ptPress{};

private:
    int m_bResizing = 0;
    POINT m_ptLast{-999, -999};
};

} // namespace viewer
