/*
 * Computes a snap position from two rectangles and a drop effect from a drag's format and origin,
 * without touching any window.
 */
#include "whiteboard/view/dialogs/TrashcanRules.h"

#include "platform/ui/ClipboardFormats.h"

#include <QMimeData>
#include <cstdlib>

std::optional<POINT> TrashcanRules::SnapPosition(const RECT& toolBar, const RECT& trashCan)
{
    const auto withinHeight = [&](LONG y) { return y >= toolBar.top && y <= toolBar.bottom; };
    if (std::labs(trashCan.left - toolBar.right) > kSnapDistance)
        return std::nullopt;
    if (!withinHeight(trashCan.bottom) && !withinHeight(trashCan.top))
        return std::nullopt;
    // With the tool bar's right edge at 100 and top at 50, a panel with its left anywhere from 80
    // to 120 lands on (100, 50).
    return POINT{toolBar.right, toolBar.top};
}

DWORD TrashcanRules::DropEffect(const QMimeData& data, COleDropTarget::DragOrigin origin)
{
    static const UINT selection = RegisterClipboardFormatW(QStringLiteral("QuorPlusGraphic"));
    if (origin != COleDropTarget::DragOrigin::ThisProgram
        || !data.hasFormat(ClipboardFormatMimeType(selection)))
        return DROPEFFECT_NONE;
    return DROPEFFECT_MOVE;
}
