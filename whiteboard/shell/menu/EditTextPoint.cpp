/*
 * Picks the point at which a text-like object is opened, and decides whether a selection can be
 * opened that way.
 */
#include "whiteboard/shell/menu/EditTextPoint.h"

#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/GraphicType.h"

#include <cmath>

POINT EditTextPoint(float x, float y, float width, float height)
{
    // The centre survives only when x or y is not a number, as every comparison below is then
    // false: x NaN, y 10 and height 4 give (0, 12).
    float px = x + width / 2;
    float py = y + height / 2;
    if (x <= 0 && y <= 0) {
        px = x + width;
        py = y + height;
    } else if (x > 0 && y > 0) {
        px = x;
        py = y;
    } else if (x <= 0 && y > 0) {
        px = x + width;
        py = y;
    } else if (x > 0 && y <= 0) {
        px = x;
        py = y + height;
    }
    // A coordinate that is no number has no pixel: it stays at the page's edge.
    const auto pixel = [](float v) { return std::isfinite(v) ? LONG(v) : LONG(0); };
    return POINT{pixel(px), pixel(py)};
}

bool OpensTextEdit(const std::vector<Graphic*>& selection)
{
    if (selection.empty())
        return false;
    const int first = selection.front()->type;
    if (selection.size() == 1
        && (first == GRAPHIC_TEXT || first == GRAPHIC_VOTING_QUESTION || first == GRAPHIC_VOTING_CHOICE))
        return true;
    // In a larger selection only the last graphic counts.
    const int last = selection.back()->type;
    return last == GRAPHIC_WEB_LINK || last == GRAPHIC_AUDIO;
}
