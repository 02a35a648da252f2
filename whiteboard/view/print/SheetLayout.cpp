/*
 * Turns a sheet's size and the print settings into a grid, and places pages and titles in it. The
 * factories fill the same fields in each sheet's own units and the placing reads those fields
 * alone, so printer, PDF and previews share one arithmetic. A preview scales size, margin and
 * title offset by one factor, which keeps a page in the same relative place as on the real sheet.
 */
#include "whiteboard/view/print/SheetLayout.h"

#include <algorithm>

namespace {

constexpr float kPrinterTitleOffset = 10;

// Columns and rows are held to 1 to 3, so 0 gives 1 and 5 gives 3. SheetPages goes by
// pagesPerSheet instead, so that setting has to match columns x rows.
SheetLayout Grid(const PrintSettings& settings)
{
    SheetLayout layout;
    layout.columns = std::clamp(settings.columns, 1, 3);
    layout.rows = std::clamp(settings.rows, 1, 3);
    return layout;
}

} // namespace

float SheetLayout::ColumnPitch() const
{
    return (width - 2 * margin) / float(std::max(1, columns));
}

float SheetLayout::RowPitch() const
{
    return (height - 2 * margin) / float(std::max(1, rows));
}

float SheetLayout::CellWidth() const
{
    return ColumnPitch() - 2 * margin;
}

float SheetLayout::CellHeight() const
{
    return RowPitch() - 2 * margin;
}

// Take a 600 x 800 PDF sheet with 2 columns, 1 row and titles: margin 12, column pitch 288, cell
// 264 x 752, title offset 3. A 1024 x 768 page in cell 1 becomes 264 x 198, with x = 24 + 288 =
// 312, y = 24 + 277 - 3 = 298 and titleTop = 298 + 198 + 6 = 502.
PagePlace SheetLayout::PlacePage(int cell, float pageWidth, float pageHeight) const
{
    PagePlace place;
    if (pageWidth <= 0 || pageHeight <= 0)
        return place;
    const int perRow = std::max(1, columns);
    const int row = cell / perRow, column = cell % perRow;
    const float cellWidth = CellWidth(), cellHeight = CellHeight();
    place.scale = std::min(cellWidth / pageWidth, cellHeight / pageHeight);
    place.width = place.scale * pageWidth;
    place.height = place.scale * pageHeight;
    const float dx = cellWidth > place.width ? (cellWidth - place.width) / 2 : 0;
    const float dy = cellHeight > place.height ? (cellHeight - place.height) / 2 : 0;
    place.x = left + 2 * margin + float(column) * ColumnPitch() + dx;
    place.y = top + 2 * margin + float(row) * RowPitch() + dy - titleOffset;
    place.titleTop = place.y + place.height + 2 * titleOffset;
    return place;
}

float SheetLayout::TitleCentreX(int cell) const
{
    const int column = cell % std::max(1, columns);
    return left + margin + float(column) * ColumnPitch() + ColumnPitch() / 2;
}

SheetLayout SheetLayout::ForPrinter(const print::SheetMetrics& sheet, const PrintSettings& settings)
{
    SheetLayout layout = Grid(settings);
    layout.width = float(sheet.Width());
    layout.height = float(sheet.Height());
    layout.margin = float(sheet.offsetX);
    layout.titleOffset = settings.showTitles ? kPrinterTitleOffset : 0;
    return layout;
}

SheetLayout SheetLayout::ForPdfPage(float width, float height, const PrintSettings& settings)
{
    SheetLayout layout = Grid(settings);
    layout.width = width;
    layout.height = height;
    layout.margin = width / 50;
    layout.titleOffset = settings.showTitles ? width / 200 : 0;
    return layout;
}

SheetPreview SheetPreview::Of(float width, float height, float margin, float titleOffset,
    int frameClientHeight, const PrintSettings& settings)
{
    SheetPreview preview;
    if (width <= 0 || height <= 0)
        return preview;
    preview.scale = kWidth / width;
    SheetLayout& layout = preview.layout;
    layout = Grid(settings);
    layout.width = kWidth;
    layout.height = height * preview.scale;
    layout.left = kLeft;
    // A 600 x 800 sheet scales to 440 high and starts at 30. An 800 x 600 one is 247.5 high, so in
    // a frame 520 high it starts at 260 + 20 - 123.75 = 156.25.
    layout.top = layout.height > kWidth ? 30 : float(frameClientHeight / 2) + 20 - layout.height / 2;
    layout.margin = margin * preview.scale;
    layout.titleOffset = titleOffset * preview.scale;
    return preview;
}
