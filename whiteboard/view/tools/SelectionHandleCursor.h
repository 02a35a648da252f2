#pragma once
// The cursor over a page point: a resize or rotate cursor over the handles of a single selected
// graphic of that page, else the tool's own.

#include "platform/paint/PointF.h"

class Canvas;

int SelectionHandleCursor(Canvas& page, paint::PointF point, int toolCursor);
