#pragma once
// The cursor over a page point: a resize or rotate cursor over the handles of a single selected
// graphic of that page, else the tool's own.

#include "platform/paint/PointF.h"

class Canvas;
class Graphic;

int SelectionHandleCursor(Canvas& page, paint::PointF point, int toolCursor);
// The resize or rotate cursor over one graphic's handles, else otherwise.
int HandleCursor(Graphic& g, paint::PointF point, int otherwise);
