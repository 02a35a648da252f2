#pragma once
// The colour indicator of the property panel: a fill swatch at (0, 0) and a line swatch at
// (7, 7), 16 pixels each, overlapping. A colour that is not set shows white crossed by a red
// diagonal; a selection of several graphics whose styles agree shows grey with a "?".

#include "platform/base/WinTypes.h"

class QPainter;

struct ColorSwatchLook {
    bool fillInFront = false;
    DWORD fill = 0; // ARGB, drawn opaque
    DWORD line = 0;
    bool hasFill = false;
    bool hasLine = false;
    bool severalGraphics = false;
};

void DrawColorSwatches(QPainter& dc, const ColorSwatchLook& look);
