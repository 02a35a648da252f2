/*
 * Turns print settings into page indices for each sheet and a pixel rectangle for each page.
 * CountSheets has to run first when a job begins, because it stores the page count that SheetPages
 * reads in the whole-document and page-list modes. SheetPages then gives the indices of one sheet,
 * and PlacePage turns a cell number into a scaled, centred place on it. Strides, cells and text
 * origins all derive from the same sheet offsets, so a change to one shifts the others.
 */
#include "whiteboard/view/view/PrintLayout.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Counts divide by it: a grid of no cells is taken as one.
int PagesPerSheet(const PrintSettings& settings)
{
    return std::max(1, settings.pagesPerSheet);
}

} // namespace

std::optional<int> PrintLayout::CountSheets(PrintSettings& settings, int documentPageCount)
{
    switch (settings.rangeMode) {
    case 0:
        settings.pageCount = documentPageCount;
        break;
    case 1:
        settings.sheetCount = 1;
        return 1;
    case 2:
        // The range may run backwards, so only the distance counts: 5 to 2 is abs(2 - 5) + 1 = 4
        // pages.
        settings.pageCount = std::abs(settings.rangeTo - settings.rangeFrom) + 1;
        break;
    case 3:
        settings.pageCount = int(settings.pageList.size());
        break;
    default:
        return std::nullopt;
    }
    const int perSheet = PagesPerSheet(settings);
    // Rounds up so that a partly filled last sheet counts: 7 pages at 4 to a sheet give (7 + 3) /
    // 4 = 2. An empty page list gives 0 sheets.
    settings.sheetCount = (settings.pageCount + perSheet - 1) / perSheet;
    return settings.sheetCount;
}

std::vector<int> PrintLayout::SheetPages(
    const PrintSettings& settings, int sheet, int currentPageIndex, int documentPageCount)
{
    std::vector<int> indices;
    // A list whose only entry names no page prints nothing; one naming the first page prints it.
    if (settings.pageList.size() == 1 && settings.pageList.front() < 0)
        return indices;
    const int d = PagesPerSheet(settings);
    const int from = settings.rangeFrom, to = settings.rangeTo;
    switch (settings.rangeMode) {
    case 1:
        indices.push_back(currentPageIndex);
        break;
    case 2:
        // From 2 to 8 with d = 4, sheet 2 runs from 6 to min(9, 8) and holds 6, 7, 8. From 8 to 2
        // it runs from 4 down to max(1, 2) and holds 4, 3, 2.
        if (to >= from)
            for (int i = from + (sheet - 1) * d; i <= std::min(from + sheet * d - 1, to); ++i)
                indices.push_back(i);
        else
            for (int i = from - (sheet - 1) * d; i >= std::max(from - sheet * d + 1, to); --i)
                indices.push_back(i);
        break;
    case 0:
    case 3:
        for (int k = (sheet - 1) * d; k <= std::min(sheet * d - 1, settings.pageCount - 1); ++k) {
            if (settings.rangeMode == 0) {
                indices.push_back(k);
                continue;
            }
            // An entry below 0 ends the sheet here; the entries after it are not tried.
            if (k >= int(settings.pageList.size()) || settings.pageList[size_t(k)] < 0)
                break;
            indices.push_back(settings.pageList[size_t(k)]);
        }
        break;
    default:
        break;
    }
    // Cuts the list at the first index outside the document, so valid indices behind it go too.
    const auto missing = std::find_if(
        indices.begin(), indices.end(), [&](int index) { return index < 0 || index >= documentPageCount; });
    indices.erase(missing, indices.end());
    return indices;
}

// Holds a reference to the settings, which must outlive the layout, but its own copy of the sheet
// metrics. Rows and columns are at least 1 because the strides and PlacePage divide by them.
PrintLayout::PrintLayout(const PrintSettings& settings, const print::SheetMetrics& sheet)
    : settings_(settings)
    , sheet_(sheet)
    , rows_(std::max(1, settings.rows))
    , columns_(std::max(1, settings.columns))
{
}

int PrintLayout::ColumnStride() const
{
    return (sheet_.Width() - 2 * sheet_.offsetX) / columns_;
}

int PrintLayout::RowStride() const
{
    return (sheet_.Height() - 2 * sheet_.offsetY) / rows_;
}

int PrintLayout::CellWidth() const
{
    // Width 1000, offset 20 and 2 columns give a stride of 960 / 2 = 480 and a cell of 480 - 40 =
    // 440.
    return ColumnStride() - 2 * sheet_.offsetX;
}

int PrintLayout::CellHeight() const
{
    return RowStride() - 2 * sheet_.offsetY;
}

PrintLayout::PagePlace PrintLayout::PlacePage(int cell, float pageWidth, float pageHeight) const
{
    PagePlace place;
    // A page without size keeps the all-zero place, which also avoids a division by zero below.
    if (pageWidth <= 0 || pageHeight <= 0)
        return place;
    const int row = cell / columns_, column = cell % columns_;
    const float cellWidth = float(CellWidth()), cellHeight = float(CellHeight());
    // The smaller ratio lets the page fit both ways; the other direction has room left, which dx
    // or dy halves.
    place.scale = std::min(cellWidth / pageWidth, cellHeight / pageHeight);
    place.width = pageWidth * place.scale;
    place.height = pageHeight * place.scale;
    const float dx = std::max(0.0f, (cellWidth - place.width) / 2);
    const float dy = std::max(0.0f, (cellHeight - place.height) / 2);
    place.x = float(ColumnStride() * column + 2 * sheet_.offsetX) + dx;
    // With titles on the page moves up 10 pixels but titleTop does not, leaving 20 pixels between
    // the page's bottom edge and its title.
    place.y = float(RowStride() * row + 2 * sheet_.offsetY) + dy - (settings_.titleOn ? 10.0f : 0.0f);
    place.titleCentreX = float(ColumnStride() * column + sheet_.offsetX + ColumnStride() / 2);
    place.titleTop = float(sheet_.offsetY + RowStride() * row + sheet_.offsetY) + dy + place.height + 10;
    return place;
}

paint::PointF PrintLayout::HeaderOrigin() const
{
    return {float(sheet_.offsetX), float(sheet_.offsetY / 2)};
}

paint::PointF PrintLayout::RightHeaderEnd() const
{
    return {float(sheet_.Width() - sheet_.offsetX), float(sheet_.offsetY / 2)};
}

paint::PointF PrintLayout::FooterOrigin() const
{
    return {float(sheet_.offsetX), float(sheet_.Height() - sheet_.offsetY - 50)};
}

paint::PointF PrintLayout::PageNumberOrigin() const
{
    return {float(sheet_.Width() - sheet_.offsetX), float(sheet_.Height() - sheet_.offsetY - 50)};
}
