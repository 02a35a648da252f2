#pragma once
// Where things land on one sheet: the sheet's rectangle, its margin m (on both axes) and the
// title offset t, and a grid of columns x rows cells. Column pitch px = (width - 2m) / columns,
// cell width px - 2m (rows alike). A page is scaled to fit its cell and centred in it; it
// stands t higher when titles are printed, and its title 2t below its bottom edge.
//
// The printer's sheet is its printable area in device pixels with the printer's unprintable
// edge as the margin; a PDF sheet is the PDF page in points with a fiftieth of its width as
// the margin; a preview shows either kind scaled to 330 pixels wide in a dialog.

#include "platform/print/SheetMetrics.h"
#include "whiteboard/view/view/PrintSettings.h"

struct PagePlace {
    float scale = 0;
    float x = 0;
    float y = 0;
    float width = 0; // of the scaled page
    float height = 0;
    float titleTop = 0;
};

struct SheetLayout {
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
    float margin = 0;
    float titleOffset = 0;
    int columns = 1;
    int rows = 1;

    float ColumnPitch() const;
    float RowPitch() const;
    float CellWidth() const;
    float CellHeight() const;
    // Page of pageWidth x pageHeight in cell (0 is the top left one); nothing for an empty page.
    PagePlace PlacePage(int cell, float pageWidth, float pageHeight) const;
    // A title of this cell is centred here.
    float TitleCentreX(int cell) const;

    // The printable area of a printer's sheet.
    static SheetLayout ForPrinter(const print::SheetMetrics& sheet, const PrintSettings& settings);
    // A PDF page of width x height points.
    static SheetLayout ForPdfPage(float width, float height, const PrintSettings& settings);
};

// A sheet of width x height (device pixels or points) as a dialog previews it: 330 pixels wide
// from x 25, its top at 30 when it is taller than wide, else centred on the preview frame of
// that client height; margin and title offset in the sheet's own units, scaled with it.
struct SheetPreview {
    static constexpr float kWidth = 330;
    static constexpr float kLeft = 25;

    float scale = 0;
    SheetLayout layout;

    static SheetPreview Of(float width, float height, float margin, float titleOffset, int frameClientHeight,
        const PrintSettings& settings);
};
