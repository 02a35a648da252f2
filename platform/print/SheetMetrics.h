#pragma once
// The size of a sheet in device pixels: the whole paper and the unprintable edge on each side
// (the printable area begins offsetX, offsetY from the paper's corner, and drawing at 0, 0
// lands there).

namespace print {

struct SheetMetrics {
    int physicalWidth = 0;
    int physicalHeight = 0;
    int offsetX = 0;
    int offsetY = 0;

    // The printable width and height.
    int Width() const { return physicalWidth - 2 * offsetX; }
    int Height() const { return physicalHeight - 2 * offsetY; }
};

} // namespace print
