#pragma once
// What the trash can decides, apart from its window: where it snaps beside the tool bar, and
// which drags it takes. Only a drag of the board's own selection, begun in this program,
// deletes anything; data dragged from elsewhere is refused, so that no other program is told
// its data was moved into the trash and drops it.

#include "platform/base/WinTypes.h"
#include "platform/ui/COleDropTarget.h"

#include <optional>

class QMimeData;

class TrashcanRules {
public:
    static constexpr LONG kSnapDistance = 20;

    // The trash can's new top-left corner at the tool bar's right edge and top, when its left
    // edge lies within 20 pixels of that edge and its top or bottom within the tool bar's
    // height (inclusive); none otherwise.
    static std::optional<POINT> SnapPosition(const RECT& toolBar, const RECT& trashCan);
    // DROPEFFECT_MOVE for the board's selection dragged in this program, else DROPEFFECT_NONE.
    static DWORD DropEffect(const QMimeData& data, COleDropTarget::DragOrigin origin);
};
